#pragma once
// What a channel file means for a receiver that reads and writes its memories whole (the
// IC-R75, IC-R8500, IC-R8600): its records checked before anything is sent, the defaults a
// memory without one takes, and names the receiver cannot hold as they are, said before the
// restore's question.

#include <map>
#include <span>
#include <string>
#include <vector>

#include "channels/channel_buffer.h"
#include "channels/write_plan.h"
#include "cli/cli_arguments.h"
#include "cli/cli_session.h"
#include "freqfile/chirp_csv.h"
#include "freqfile/line_note.h"
#include "radio/receiver_description.h"

namespace chanbox {

/// What a CSV means for the model: its modes (which `modes` must outlive), its names where it
/// has them, and the receiver's places of the memories of a model with banks or groups.
ChirpCsvReceiver CsvReceiverOf(const ReceiverDescription& model, std::span<const ModeCode> modes);

/// Says once, on standard error, which memories of the buffer have a name whose bytes are not
/// all printable characters: the file shows each such byte as '?', and its record keeps it as
/// the receiver holds it (a restore gives it back unless the name is edited).
void SayNamesWithOtherBytes(CliContext& context, const std::string& path,
                            const ChannelBuffer& buffer, const ReceiverDescription& model);

/// Says once, on standard error, that a frequency file written for a model with names and
/// records keeps neither: the memories that have them are saved without them.
void SayWhatAFrequencyFileLoses(CliContext& context, const std::string& path,
                                const ChannelBuffer& buffer, const ReceiverDescription& model);

/// The records of a file the model cannot take, and what to say of the others.
struct RecordFileNotes {
  /// By the line of each channel whose record is none of the model's (its length for its mode,
  /// BCD where the layout has BCD, no FD or FE inside): nothing of the file may be sent.
  std::vector<LineNote> errors;
  /// A model without records takes none of a file's: said once, on the first such line.
  std::vector<LineNote> warnings;
};
/// The notes for the buffer's channels in use, `lines` giving each one's line.
RecordFileNotes RecordFileFaults(const ChannelBuffer& buffer, const std::map<int, int>& lines,
                                 const ReceiverDescription& model);

/// Gives each channel in use that has a record and no mode (a CSV's "Auto") the record's mode,
/// and its filter where the channel gives none. The records must have no fault.
void TakeModesOfRecords(ChannelBuffer& buffer, const ReceiverDescription& model);

/// Says once, on standard error, that the memories the plan programs from a file without
/// their records take the model's defaults for the fields the file does not name (the
/// attenuator, the antenna, ...). Nothing on a model without records.
void SayDefaultRecords(CliContext& context, const std::string& path, const ChannelBuffer& buffer,
                       const WritePlan& plan, const ReceiverDescription& model);

/// The names the plan would write otherwise than the file gives them (too long for the model,
/// or with characters it cannot show), each by its line with what would be written. With
/// --cut-names they are warnings and the restore goes on; without, they are errors and it is
/// refused: true, after saying so.
bool RefuseChangedNames(CliContext& context, const CliRequest& request, const std::string& path,
                        const ChannelBuffer& buffer, const std::map<int, int>& lines,
                        const WritePlan& plan, const ReceiverDescription& model);

}  // namespace chanbox
