#include "cli/cli_memory_range.h"

#include <algorithm>
#include <charconv>

#include "messages/transfer_text.h"

namespace chanbox {
namespace {

// Higher than any model's memory, low enough that no run of numbers overflows.
constexpr int kLargestNumber = 9'999'999;

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// A memory number: decimal digits alone (no sign, no spaces inside).
std::optional<int> ReadNumber(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || text.size() > 7) return std::nullopt;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return std::nullopt;
  }
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value <= kLargestNumber ? std::optional<int>(value) : std::nullopt;
}

// "1 to 99", "0 to 9999".
std::string NumbersText(const MemoryNumbers& numbers) {
  return std::to_string(numbers.first) + " to " + std::to_string(numbers.last);
}

// "memory 120 is", "memories 0 and 100 to 120 are": what of a run lies outside the numbers.
std::string OutsidePart(const MemoryNumbers& run, const MemoryNumbers& numbers) {
  std::vector<MemoryNumbers> parts;
  if (run.first < numbers.first)
    parts.push_back({run.first, std::min(run.last, numbers.first - 1)});
  if (run.last > numbers.last) parts.push_back({std::max(run.first, numbers.last + 1), run.last});
  const bool one = parts.size() == 1 && parts.front().Count() == 1;
  std::string text = one ? "memory " : "memories ";
  for (size_t k = 0; k < parts.size(); ++k) {
    const MemoryNumbers& part = parts[k];
    text += (k > 0 ? " and " : "") +
            (part.Count() == 1 ? std::to_string(part.first) : NumbersText(part));
  }
  return text + (one ? " is" : " are");
}

}  // namespace

std::optional<std::vector<MemoryNumbers>> ReadMemoryRanges(std::string_view text) {
  std::vector<MemoryNumbers> runs;
  while (true) {
    const size_t comma = text.find(',');
    const std::string_view item = text.substr(0, comma);
    const size_t dash = item.find('-');
    const std::optional<int> first = ReadNumber(item.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : ReadNumber(item.substr(dash + 1));
    if (!first || !last || *first > *last) return std::nullopt;
    runs.push_back({*first, *last});
    if (comma == std::string_view::npos) return runs;
    text.remove_prefix(comma + 1);
  }
}

std::string MemoryRangeProblem(std::string_view option, std::string_view text) {
  return std::string(option) +
         " needs memory numbers, a run of them or a list: 100-199, 5 or 1-10,20,30-39 (the "
         "first of a run not above the last)" +
         (text.empty() ? std::string() : ", not " + std::string(text));
}

std::string ChosenMemoriesText(const MemoryChoice& chosen) {
  if (chosen.Whole()) return "memories " + NumbersText(chosen.numbers());
  return std::string(chosen.Count() == 1 ? "memory " : "memories ") + ChannelList(chosen.Chosen());
}

std::optional<MemoryChoice> CliMemoryChoice(const CliRequest& request, CliContext& context,
                                            const ReceiverDescription& model) {
  if (!request.memories) return MemoryChoice(model.memories);
  if (const MemoryNumbers* outside = RunOutside(*request.memories, model.memories)) {
    context.err << "chanbox: --memories: the " << model.name << "'s memories are "
                << NumbersText(model.memories) << ", and " << OutsidePart(*outside, model.memories)
                << " none of them; nothing was read from or sent to the receiver.\n";
    return std::nullopt;
  }
  return MemoryChoice(model.memories, *request.memories);
}

}  // namespace chanbox
