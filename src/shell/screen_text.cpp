#include "shell/screen_text.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "base/ascii_text.h"
#include "base/number_text.h"
#include "platform/terminal/screen_grid.h"
#include "shell/line_input.h"

namespace chanbox {
namespace {

constexpr int kFailureFirstRow = 12;
constexpr int kFailureLastRow = 19;
constexpr int kFailurePromptRow = 20;

int FloorHalf(int value) { return value >= 0 ? value / 2 : -((1 - value) / 2); }

}  // namespace

std::vector<std::u32string> WrapWords(std::u32string_view text, size_t width) {
  std::vector<std::u32string> lines;
  std::u32string line;
  size_t at = 0;
  while ((at = text.find_first_not_of(U' ', at)) != std::u32string_view::npos) {
    size_t end = std::min(text.find(U' ', at), text.size());
    std::u32string_view word = text.substr(at, end - at);
    at = end;
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(std::exchange(line, {}));
      lines.emplace_back(word.substr(0, width));
      word.remove_prefix(width);
    }
    if (word.empty()) continue;
    if (line.empty()) {
      line = word;
    } else if (line.size() + 1 + word.size() <= width) {
      line += U' ';
      line += word;
    } else {
      lines.push_back(std::exchange(line, std::u32string(word)));
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

void PrintAt(ProgramState& state, int row, int column, std::string_view alignment,
             std::string_view text) {
  TextScreen& screen = state.io.screen;
  const int length = TextLength(text);
  const std::string align = AsciiUpper(alignment);
  if (align == "C") {
    column = FloorHalf(kScreenColumns + 1 - length);
  } else if (align == "L") {
    column = 1;
  } else if (align == "R") {
    column = kScreenColumns - length;
  }
  // Too long a text (a long file name in the header) starts at the left edge rather than
  // off the screen.
  if (column < 1) column = 1;
  screen.MoveTo(row >= 1 ? row : screen.CursorRow(), column);
  screen.Write(text);
}

std::string BannerFor(const ReceiverDescription& model) {
  return "*** ICOM " + std::string(model.name) + " Memory Backup and Restore Utility ***";
}

void ShowHeader(ProgramState& state) {
  state.io.screen.Clear();
  PrintAt(state, 1, 0, "C", BannerFor(state.receiver.model()));
  if (!state.current_file_name.empty()) {
    PrintAt(state, 3, 0, "C", "Current frequency file: " + state.current_file_name);
  }
}

std::string ReadAnswer(ProgramState& state) {
  while (true) {
    state.io.screen.Write("? ");
    std::string line = ReadEditedLine(state.io.screen, state.io.keyboard);
    if (std::optional<std::string> answer = ParseAnswerLine(line)) return *answer;
    state.io.screen.Write("Redo from start");
    state.io.screen.EndLine();
  }
}

int ReadNumberAnswer(ProgramState& state) {
  while (true) {
    state.io.screen.Write("? ");
    NumberAnswer answer = ParseNumberAnswerLine(ReadEditedLine(state.io.screen, state.io.keyboard));
    if (answer.verdict == NumberAnswer::Verdict::kOk) return answer.value;
    if (answer.verdict == NumberAnswer::Verdict::kOverflow) {
      state.io.screen.Write("Overflow");
      state.io.screen.EndLine();
    }
    state.io.screen.Write("Redo from start");
    state.io.screen.EndLine();
  }
}

void WaitForKey(ProgramState& state) { state.io.keyboard.WaitKey(); }

void ShowFailure(ProgramState& state, std::string_view message) {
  ShowHeader(state);
  std::vector<std::u32string> lines = WrapWords(DecodeText(message), kScreenColumns);
  const size_t room = kFailureLastRow - kFailureFirstRow + 1;
  if (lines.size() > room) {
    lines.resize(room);
    std::u32string& last = lines.back();
    last.resize(std::min<size_t>(last.size(), kScreenColumns - 3));
    last += U"...";
  }
  int row = kFailureFirstRow;
  for (const std::u32string& line : lines) PrintAt(state, row++, 0, "C", EncodeUtf8(line));
  PrintAt(state, kFailurePromptRow, 0, "C", kPressAnyKey);
  WaitForKey(state);
}

std::optional<std::string> ParseAnswerLine(std::string_view line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return std::string();
  std::string_view rest;
  std::string answer;
  if (line[at] == '"') {
    size_t close = line.find('"', at + 1);
    if (close == std::string_view::npos) return std::string(line.substr(at + 1));
    answer = line.substr(at + 1, close - at - 1);
    rest = line.substr(close + 1);
  } else {
    size_t comma = line.find(',', at);
    if (comma != std::string_view::npos) return std::nullopt;  // a second answer was typed
    answer = line.substr(at);
    answer.erase(answer.find_last_not_of(' ') + 1);
  }
  if (rest.find_first_not_of(' ') != std::string_view::npos) return std::nullopt;
  return answer;
}

NumberAnswer ParseNumberAnswerLine(std::string_view line) {
  size_t at = line.find_first_not_of(" \t");
  if (at == std::string_view::npos) return {NumberAnswer::Verdict::kOk, 0};
  std::optional<LeadingNumber> number = ParseLeadingNumber(line.substr(at));
  if (!number) return {NumberAnswer::Verdict::kRedo, 0};
  if (line.find_first_not_of(' ', at + number->length) != std::string_view::npos) {
    return {NumberAnswer::Verdict::kRedo, 0};
  }
  double rounded = std::nearbyint(number->value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) return {NumberAnswer::Verdict::kOverflow, 0};
  return {NumberAnswer::Verdict::kOk, RoundHalfEven(rounded)};
}

}  // namespace chanbox
