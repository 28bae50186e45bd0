#include "messages/holding_notes.h"

#include <algorithm>

namespace chanbox {
namespace {

// Four decimals, as a frequency file keeps it, and more where the file gave more: 24.99995 MHz
// rounded would be the very limit it is said to be below.
std::string NoteFrequencyText(Frequency frequency) { return frequency.ExactMHzText(4); }

}  // namespace

std::optional<std::string> UntunableNote(Frequency frequency, const ReceiverDescription& model) {
  if (!frequency.InUse() || model.Settable(frequency)) return std::nullopt;
  const std::string name(model.name);
  if (frequency < model.LowestSettable()) {
    return NoteFrequencyText(frequency) + " MHz is below " + model.LowestSettable().MHzText(0) +
           " MHz, which the " + name + " cannot tune: a restore does not program this memory";
  }
  return NoteFrequencyText(frequency) + " MHz is above " + model.HighestSettable().MHzText(0) +
         " MHz, which CI-V cannot set on the " + name + ": a restore leaves this memory as it is";
}

std::vector<LineNote> UntunableNotes(const FrequencyFileReading& reading,
                                     const std::vector<ChirpOutsideRow>& outside,
                                     const ReceiverDescription& model) {
  std::vector<LineNote> notes;
  for (const auto& [channel, line] : reading.channel_lines) {
    if (std::optional<std::string> note = UntunableNote(reading.buffer[channel].frequency, model)) {
      notes.push_back({line, *note});
    }
  }
  for (const ChirpOutsideRow& row : outside) {
    if (std::optional<std::string> note = UntunableNote(row.channel.frequency, model)) {
      notes.push_back({row.line, *note});
    }
  }
  // Each row and each line is a line of its own: the order of the lines is the file's.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
  return notes;
}

}  // namespace chanbox
