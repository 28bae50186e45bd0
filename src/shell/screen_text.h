#pragma once
// The helpers every screen is built from, and the shared ways of asking the operator.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/program_state.h"

namespace chanbox {

inline constexpr const char* kBanner = "*** ICOM IC-R7000 Memory Backup and Restore Utility ***";
/// The banner naming the model the menu serves: kBanner for the IC-R7000.
std::string BannerFor(const ReceiverDescription& model);
inline constexpr const char* kPressAnyKey = "Press any key to continue...";

/// Prints text on a row: alignment "C" centres, "L" puts it in column 1, "R" ends it in
/// column 79, anything else keeps `column`. A computed column below 1 becomes 1. A row below
/// 1 keeps the cursor's row. The cursor is left just after the text.
void PrintAt(ProgramState& state, int row, int column, std::string_view alignment,
             std::string_view text);
/// Clears the screen, the banner on row 1, the current file on row 3 when there is one.
void ShowHeader(ProgramState& state);
/// Prints "? " at the cursor and reads a line; returns the answer by the quoting and comma
/// rules, asking again after "Redo from start". Empty means: go back.
std::string ReadAnswer(ProgramState& state);
/// The whole-number form: an empty line gives 0; "Overflow" beyond -32768..32767.
int ReadNumberAnswer(ProgramState& state);
/// Waits for one key, extended keys taken whole, and discards it.
void WaitForKey(ProgramState& state);
/// Shows what failed on a page of its own, waits for a key; the caller then returns.
void ShowFailure(ProgramState& state, std::string_view message);
/// Splits a message into lines of at most `width` characters, breaking between words; a word
/// longer than a line is cut.
std::vector<std::u32string> WrapWords(std::u32string_view text, size_t width);

/// The answer of one typed line by ReadAnswer's rules; nullopt when the line is refused.
std::optional<std::string> ParseAnswerLine(std::string_view line);
/// A parsed whole-number answer: the value, or why the line is refused.
struct NumberAnswer {
  enum class Verdict { kOk, kRedo, kOverflow } verdict = Verdict::kOk;
  int value = 0;
};
NumberAnswer ParseNumberAnswerLine(std::string_view line);

}  // namespace chanbox
