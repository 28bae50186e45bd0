// chanbox models: each receiver chanbox serves, as its row in the table of models says it.

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/hex_text.h"
#include "cli/cli_commands.h"
#include "freqfile/freq_file_format.h"
#include "messages/word_wrap.h"

namespace chanbox {
namespace {

// "1-99", "0-999".
std::string NumbersText(const MemoryNumbers& numbers) {
  return std::to_string(numbers.first) + "-" + std::to_string(numbers.last);
}

// "25-1000 and 1025-2000 MHz".
std::string RangesText(std::span<const FrequencyRange> ranges) {
  std::string text;
  for (size_t n = 0; n < ranges.size(); ++n) {
    if (n > 0) text += n + 1 == ranges.size() ? " and " : ", ";
    text += ranges[n].low.ExactMHzText(0) + "-" + ranges[n].high.ExactMHzText(0);
  }
  return text + " MHz";
}

// "100 Hz", "10 Hz", "1 kHz".
std::string StepText(Frequency resolution) {
  if (resolution.hz() >= 1000 && resolution.hz() % 1000 == 0) {
    return std::to_string(resolution.hz() / 1000) + " kHz";
  }
  return std::to_string(resolution.hz()) + " Hz";
}

// "01 or 02".
std::string FiltersText(std::span<const FilterCode> filters) {
  std::string text;
  for (size_t n = 0; n < filters.size(); ++n) {
    if (n > 0) text += n + 1 == filters.size() ? " or " : ", ";
    text += HexByteWithSuffix(filters[n]).substr(0, 2);
  }
  return text;
}

// "AM, FM, FMN, SSB"; "LSB, USB, AM, FM, WFM, each with filter 01 or 02".
std::string ModesText(std::span<const ModeEncoding> modes) {
  bool same_filters = true;
  for (const ModeEncoding& mode : modes) {
    same_filters =
        same_filters && std::equal(mode.filters.begin(), mode.filters.end(),
                                   modes.front().filters.begin(), modes.front().filters.end());
  }
  std::string text;
  for (const ModeEncoding& mode : modes) {
    if (!text.empty()) text += ", ";
    const std::optional<ModeName> name = NameOfMode(mode.mode);
    text += name ? std::string(name->name) : std::to_string(mode.mode);
    if (!same_filters && !mode.filters.empty())
      text += " (filter " + FiltersText(mode.filters) + ")";
  }
  if (same_filters && !modes.empty() && !modes.front().filters.empty()) {
    text += ", each with filter " + FiltersText(modes.front().filters);
  }
  return text;
}

// "1200, 9600, 300 bit/s, tried in that order": the factory speed first, where known.
std::string SpeedsText(std::span<const int> speeds) {
  std::string text;
  for (size_t n = 0; n < speeds.size(); ++n)
    text += (n > 0 ? ", " : "") + std::to_string(speeds[n]);
  return text + " bit/s, tried in that order";
}

std::string ModelBlock(const ReceiverDescription& model) {
  // A long list (the IC-R8600's modes) goes on under its label, broken between words.
  auto line = [](const char* label, const std::string& text) {
    std::string row = std::string("  ") + label;
    row.resize(16, ' ');
    return WrappedAtWords(text, 79, row, std::string(16, ' '));
  };
  std::string memories = NumbersText(model.memories);
  if (model.scan_edges) {
    memories += ", and scan edges " + NumbersText(*model.scan_edges) + " (kept in CSV only)";
  }
  if (!model.has_memory_clear) memories += "; no memory clear";
  // A frequency file's lines are memories 1 to 99: a model numbered otherwise has CSV alone.
  const bool frequency_files = model.memories == kFrequencyFileMemories;
  std::string block =
      std::string(model.name) + (&model == &kIcR7000 ? " (the default)" : "") + "\n";
  block += line("CI-V address", HexByteWithSuffix(model.address));
  block += line("memories", memories);
  block += line("CI-V sets",
                RangesText(model.settable) + " in " + StepText(model.resolution) + " steps");
  block += line("it holds", RangesText(model.holds));
  block += line("modes", ModesText(model.modes));
  block += line("speeds", SpeedsText(model.speeds));
  block += line("files", frequency_files ? "frequency files (.frq) and CSV (.csv)" : "CSV (.csv)");
  return block;
}

}  // namespace

int RunModels(const CliRequest&, CliContext& context) {
  bool first = true;
  for (const ReceiverDescription& model : ReceiverModels()) {
    if (!first) context.out << "\n";
    first = false;
    context.out << ModelBlock(model);
  }
  return kCliSuccess;
}

}  // namespace chanbox
