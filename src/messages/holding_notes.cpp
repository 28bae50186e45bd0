#include "messages/holding_notes.h"

#include <algorithm>

#include "freqfile/freq_file_format.h"

namespace chanbox {
namespace {

// Four decimals, as a frequency file keeps it, and more where the file gave more: 24.99995 MHz
// rounded would be the very limit it is said to be below.
std::string NoteFrequencyText(Frequency frequency) { return frequency.ExactMHzText(4); }

// A limit as exactly as it is: "25", "0.1", "999.9999".
std::string LimitText(Frequency frequency) { return frequency.ExactMHzText(0); }

std::string ModeWords(ModeCode mode) {
  const auto row = NameOfMode(mode);
  return row ? std::string(row->name) : "mode " + std::to_string(mode);
}

// "AM, FM, FMN and SSB"; "1 and 2".
template <typename T, typename Words>
std::string ListOf(std::span<const T> items, Words words) {
  std::string list;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) list += i + 1 == items.size() ? " and " : ", ";
    list += words(items[i]);
  }
  return list;
}

std::string Possessive(const ReceiverDescription& model) { return std::string(model.name) + "'s"; }

std::string Numbers(MemoryNumbers numbers) {
  return std::to_string(numbers.first) + "-" + std::to_string(numbers.last);
}

}  // namespace

std::optional<std::string> UntunableNote(Frequency frequency, const ReceiverDescription& model) {
  if (!frequency.InUse() || model.Settable(frequency)) return std::nullopt;
  const std::string name(model.name);
  if (frequency < model.LowestSettable()) {
    return NoteFrequencyText(frequency) + " MHz is below " + LimitText(model.LowestSettable()) +
           " MHz, which the " + name + " cannot tune: a restore does not program this memory";
  }
  return NoteFrequencyText(frequency) + " MHz is above " + LimitText(model.HighestSettable()) +
         " MHz, which CI-V cannot set on the " + name + ": a restore leaves this memory as it is";
}

std::optional<std::string> MissingModeNote(const Channel& channel,
                                           const ReceiverDescription& model) {
  if (!channel.InUse() || channel.mode == kModeNone ||
      model.SetsMode(channel.mode, channel.filter)) {
    return std::nullopt;
  }
  const std::string keeps = ": a restore gives this memory its frequency and keeps the mode it has";
  const std::string name(model.name);
  const auto mode_words = [](const ModeEncoding& encoding) { return ModeWords(encoding.mode); };
  if (!model.SetsMode(channel.mode)) {
    return ModeWords(channel.mode) + " is none of the " + Possessive(model) + " modes (" +
           ListOf(model.modes, mode_words) + ")" + keeps;
  }
  // The mode is the model's; the filter is not one it takes with it.
  std::span<const FilterCode> filters;
  for (const ModeEncoding& encoding : model.modes) {
    if (encoding.mode == channel.mode) filters = encoding.filters;
  }
  const auto filter_words = [](FilterCode filter) { return std::to_string(filter); };
  return ModeWords(channel.mode) + " with filter " + std::to_string(channel.filter) +
         " is not one the " + name + " is set to (" +
         (filters.empty() ? "it takes no filter with " + ModeWords(channel.mode)
                          : "its filters with " + ModeWords(channel.mode) + " are " +
                                ListOf(filters, filter_words)) +
         ")" + keeps;
}

std::optional<std::string> MissingMemoryNote(int memory, const ReceiverDescription& model) {
  if (model.HasMemory(memory) || model.HasScanEdge(memory)) return std::nullopt;
  std::string has = "memories " + Numbers(model.memories);
  if (model.scan_edges) has += " and scan edges " + Numbers(*model.scan_edges);
  return "the " + std::string(model.name) + " has no memory " + std::to_string(memory) +
         " (it has " + has + "): a restore writes nothing for it";
}

std::optional<std::string> FrequencyFileRefusal(const ReceiverDescription& model) {
  if (FrequencyFileServes(model.memories)) return std::nullopt;
  return "a frequency file (.frq) has lines for memories " + Numbers(kFrequencyFileMemories) +
         " only, and the " + Possessive(model) + " memories are " + Numbers(model.memories) +
         ": use a CSV file (a name ending in .csv), which holds every memory";
}

std::optional<std::string> ScanEdgesNote(const ReceiverDescription& model) {
  if (!model.scan_edges) return std::nullopt;
  return "a frequency file keeps no scan edges: the " + Possessive(model) + " scan edges " +
         Numbers(*model.scan_edges) + " are kept in a CSV file only";
}

std::vector<LineNote> HoldingNotes(const FrequencyFileReading& reading,
                                   const std::vector<ChirpOutsideRow>& outside,
                                   const ReceiverDescription& model, HoldingKinds kinds) {
  std::vector<LineNote> notes;
  auto add = [&](int line, const std::optional<std::string>& note) {
    if (note) notes.push_back({line, *note});
  };
  auto channel_notes = [&](int line, const Channel& channel) {
    if (kinds.frequencies) add(line, UntunableNote(channel.frequency, model));
    if (kinds.modes) add(line, MissingModeNote(channel, model));
  };
  for (const auto& [channel, line] : reading.channel_lines) {
    if (kinds.memories) add(line, MissingMemoryNote(channel, model));
    channel_notes(line, reading.buffer[channel]);
  }
  for (const ChirpOutsideRow& row : outside) channel_notes(row.line, row.channel);
  // Each row and each line is a line of its own: the order of the lines is the file's.
  std::stable_sort(notes.begin(), notes.end(),
                   [](const LineNote& a, const LineNote& b) { return a.line < b.line; });
  return notes;
}

std::vector<LineNote> UntunableNotes(const FrequencyFileReading& reading,
                                     const std::vector<ChirpOutsideRow>& outside,
                                     const ReceiverDescription& model) {
  return HoldingNotes(reading, outside, model, {true, false, false});
}

}  // namespace chanbox
