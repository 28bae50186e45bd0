#pragma once
// What a receiver model cannot hold of what a file gives, said by the file's lines before
// anything is written. Files belong to no model: a channel another radio tunes is a channel all
// the same, and only the model chosen for a run can tell what it does with it.

#include <optional>
#include <string>
#include <vector>

#include "base/frequency.h"
#include "freqfile/chirp_csv.h"
#include "freqfile/frequency_file_reading.h"
#include "freqfile/line_note.h"
#include "radio/receiver_description.h"

namespace chanbox {

/// What a channel's frequency that `model` cannot be set to comes to, and what a restore then
/// does with the memory; nullopt for a frequency it can be set to and for a channel not in use.
/// Other radios may well tune it (HF, 23 cm): a warning, not an error.
std::optional<std::string> UntunableNote(Frequency frequency, const ReceiverDescription& model);
/// A channel's mode that `model` has not, or a filter it has not with that mode; nullopt for a
/// channel not in use, one without a mode, and a mode (and filter) the model is set to.
std::optional<std::string> MissingModeNote(const Channel& channel,
                                           const ReceiverDescription& model);
/// A memory number that is none of `model`'s memories and none of its scan edges, and that
/// nothing is written for; nullopt for one it has.
std::optional<std::string> MissingMemoryNote(int memory, const ReceiverDescription& model);
/// Why a frequency file cannot be `model`'s (its memories are not numbered 1 to at most 99),
/// naming CSV, which is; nullopt for a model a frequency file serves.
std::optional<std::string> FrequencyFileRefusal(const ReceiverDescription& model);
/// "the IC-R7100's scan edges 900-919 are kept in a CSV file only": for a frequency file
/// written for a model with scan edges; nullopt for one without.
std::optional<std::string> ScanEdgesNote(const ReceiverDescription& model);

/// Which of the notes above a list gives.
struct HoldingKinds {
  bool frequencies = true;
  bool modes = true;
  bool memories = true;
};
/// The notes of the kinds for each channel of the reading (by the line it was read from) and
/// each row kept outside the memories (frequencies and modes only), in the order of the lines.
/// A memory marked as not read is left as it is on any model: nothing is said of it.
std::vector<LineNote> HoldingNotes(const FrequencyFileReading& reading,
                                   const std::vector<ChirpOutsideRow>& outside,
                                   const ReceiverDescription& model, HoldingKinds kinds = {});
/// HoldingNotes of the frequencies alone.
std::vector<LineNote> UntunableNotes(const FrequencyFileReading& reading,
                                     const std::vector<ChirpOutsideRow>& outside,
                                     const ReceiverDescription& model);

}  // namespace chanbox
