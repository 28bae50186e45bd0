/*
 * Converts between frequency-file text and the receiver's memories. Reading goes from Lines to
 * ReadMemoryLine, which splits a line into fields and interprets the first two, and LoadMemories
 * hands the results to the receiver only after the whole text has passed. Writing goes from
 * FormatMemories through MemoryLineText. Both directions count in integer steps of 100 Hz, so a
 * written frequency reads back as the same value. The string views used while reading point into
 * the caller's text, which must outlive them.
 */
#include "memory_files.h"

#include <array>
#include <cstdio>
#include <vector>

namespace chanbox::sim {
namespace {

constexpr Hertz kFileStep = 100;  // four decimals of MHz: the receiver's 100 Hz
constexpr Hertz kStepsPerMHz = kHertzPerMHz / kFileStep;
// Ten BCD digits of hertz: what a frequency frame can carry.
constexpr Hertz kFrameLimit = 10'000'000'000;
// From here the frequency no longer fits "###.####" and is written in full after a "%".
constexpr Hertz kWideFrom = MHz(1000);

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The fields of a line, split at runs of blanks.
std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    size_t end = at;
    while (end < line.size() && !IsBlank(line[end])) ++end;
    // Blanks at the end of a line leave `end` equal to `at`; the test keeps them from adding an
    // empty field.
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return upper;
}

std::optional<ModeCode> ModeNamed(std::string_view name) {
  const std::string upper = Upper(name);
  if (upper == "AM") return kModeAm;
  if (upper == "FM") return kModeFm;
  if (upper == "FMN") return kModeFmn;
  if (upper == "SSB" || upper == "USB" || upper == "LSB") return kModeSsb;
  if (upper == "0") return kModeNone;
  return std::nullopt;
}

// Not an exact inverse of ModeNamed: a line read as USB or LSB is written as SSB. The "0" is a
// name ModeNamed accepts, so such a line can be loaded again.
const char* ModeName(const Bytes& mode_data) {
  switch (ModeCodeOf(mode_data)) {
    case kModeAm:
      return "AM";
    case kModeFm:
      return "FM";
    case kModeFmn:
      return "FMN";
    case kModeSsb:
      return "SSB";
    default:
      return "0";
  }
}

// Both members empty means the line is blank, not wrong. An error comes with a frequency of 0,
// which would also pass for a blank memory, so callers must test `error` first.
struct FrequencyField {
  std::optional<Hertz> frequency;    // nullopt: the field is no number at all
  std::optional<std::string> error;  // a number the receiver cannot take
};

// "145.2125", "%1296.2", "28.5", ".5", "7." in decimal MHz, rounded to 100 Hz.
FrequencyField ReadFrequency(std::string_view field) {
  std::string_view number = field;
  if (number.starts_with('%')) number.remove_prefix(1);
  if (number.empty() ||
      !(IsDigit(number[0]) || (number[0] == '.' && number.size() > 1 && IsDigit(number[1])))) {
    return {};
  }
  auto not_a_frequency = [&] {
    return FrequencyField{Hertz{0}, "\"" + std::string(field) + "\" is not a frequency in MHz"};
  };
  Hertz whole = 0;
  size_t at = 0;
  for (; at < number.size() && IsDigit(number[at]); ++at) {
    whole = whole * 10 + (number[at] - '0');
    // Tested after each digit, so `whole` never passes five digits and a long run of digits cannot
    // overflow.
    if (whole >= kFrameLimit / kHertzPerMHz) {
      return {Hertz{0}, std::string(field) + " MHz does not fit a frequency frame"};
    }
  }
  Hertz steps = whole * kStepsPerMHz;
  if (at < number.size() && number[at] == '.') {
    // `step` is the weight of the next decimal, in steps of 100 Hz. For "145.21256" the total
    // starts at 1450000, four decimals bring it to 1452125, and the 6 rounds it up to 1452126, or
    // 145'212'600 Hz. After that `step` is 0 and further digits are ignored.
    Hertz step = kStepsPerMHz;
    bool round_up = false;
    for (++at; at < number.size() && IsDigit(number[at]); ++at) {
      const int digit = number[at] - '0';
      if (step > 1) {
        step /= 10;
        steps += digit * step;
      } else if (step == 1) {
        round_up = digit >= 5;  // the first digit below 100 Hz decides
        step = 0;
      }
    }
    if (round_up) ++steps;
  }
  // A field that starts as a number but goes on otherwise, such as "145.5MHz", is an error, while
  // "Tower" made the line blank above.
  if (at != number.size()) return not_a_frequency();
  const Hertz hertz = steps * kFileStep;
  // Rounding can still reach the limit: "9999.99995" passes the test on whole megahertz and
  // becomes 10000 MHz here.
  if (hertz >= kFrameLimit) {
    return {Hertz{0}, std::string(field) + " MHz does not fit a frequency frame"};
  }
  return {hertz, std::nullopt};
}

// The line ends chanbox reads: CR LF, CR CR LF (a file converted twice), CR or LF.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of("\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    std::string_view rest = text.substr(end);
    if (rest.starts_with("\r\n")) {
      text = rest.substr(2);
    } else if (rest.starts_with("\r\r\n")) {
      // Taken as one line end; as two, it would add an empty line and move each later memory up by
      // one number.
      text = rest.substr(3);
    } else {
      text = rest.substr(1);
    }
  }
  return lines;
}

}  // namespace

MemoryLine ReadMemoryLine(std::string_view line) {
  const std::vector<std::string_view> fields = Fields(line);
  if (fields.empty()) return {};
  FrequencyField frequency = ReadFrequency(fields[0]);
  if (frequency.error) return {Memory{}, frequency.error};
  // Returns before the mode is looked at, so a blank line may hold any text after its 0.
  if (!frequency.frequency || *frequency.frequency == 0) return {};
  if (fields.size() < 2) return {Memory{}, "no mode after the frequency (AM, FM, FMN or SSB)"};
  std::optional<ModeCode> mode = ModeNamed(fields[1]);
  if (!mode) {
    return {Memory{},
            "\"" + std::string(fields[1]) + "\" is not a mode (AM, FM, FMN, SSB, USB or LSB)"};
  }
  return {Memory{false, *frequency.frequency, ModeDataOf(*mode)}, std::nullopt};
}

std::optional<std::string> LoadMemories(ReceiverModel& receiver, std::string_view frequency_file) {
  std::array<Memory, kMemoryCount> memories{};
  const std::vector<std::string_view> lines = Lines(frequency_file);
  for (size_t index = 0; index < lines.size(); ++index) {
    const std::string number = "line " + std::to_string(index + 1) + ": ";
    MemoryLine line = ReadMemoryLine(lines[index]);
    if (line.error) return number + *line.error;
    // Blank lines are skipped before the limit is tested, so a file may end in surplus empty
    // lines.
    if (line.memory.blank) continue;
    if (index >= memories.size()) return number + "the receiver has only 99 memories";
    memories[index] = std::move(line.memory);
  }
  // Runs over all memories, not just the lines read, so those past the end of the file are
  // blanked.
  for (int n = 1; n <= kMemoryCount; ++n) receiver.memory(n) = memories[n - 1];
  return std::nullopt;
}

std::string MemoryLineText(const Memory& memory) {
  const Hertz steps = (memory.frequency_hz + kFileStep / 2) / kFileStep;
  char text[48];
  std::snprintf(text, sizeof text, "%lld.%04lld", static_cast<long long>(steps / kStepsPerMHz),
                static_cast<long long>(steps % kStepsPerMHz));
  // Decided on the rounded value: 999'999'950 Hz rounds to 1000.0000 and so gets the "%".
  std::string line = steps * kFileStep >= kWideFrom ? "%" + std::string(text) : text;
  if (line.size() < 8) line.insert(0, 8 - line.size(), ' ');
  return line + '\t' + ModeName(memory.mode_data);
}

std::string FormatMemories(const ReceiverModel& receiver) {
  // Found in a pass of its own, because a blank memory needs its empty line only if a used one
  // follows. With none in use the text is empty.
  int last_in_use = 0;
  for (int n = 1; n <= kMemoryCount; ++n) {
    if (!receiver.memory(n).blank) last_in_use = n;
  }
  std::string file;
  for (int n = 1; n <= last_in_use; ++n) {
    if (!receiver.memory(n).blank) file += MemoryLineText(receiver.memory(n));
    file += "\r\n";
  }
  return file;
}

}  // namespace chanbox::sim
