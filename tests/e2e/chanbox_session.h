#pragma once
// Starting the real chanbox in a virtual terminal, and the expectations the tests share.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "e2e/scratch_directory.h"
#include "e2e/terminal_harness.h"

namespace chanbox::e2e {

inline const std::string kChanboxBinary = CHANBOX_BINARY;
inline const std::string kSimulatorBinary = CHANBOX_SIM_BINARY;

/// chanbox's settings file after a change of speed, with the default editor.
std::string SettingsFileBytes(int baud_rate, const std::string& editor = "vi");

/// Starts chanbox in the directory with `--port device` and any further arguments.
void StartChanbox(VirtualTerminal& terminal, const ScratchDirectory& directory,
                  const std::string& device, const std::vector<std::string>& arguments = {});

/// The text stands at (row, column) within the timeout; on failure the message shows the screen.
::testing::AssertionResult ShowsText(VirtualTerminal& terminal, int row, int column,
                                     std::string_view text,
                                     std::chrono::milliseconds timeout = kPromptWait);
/// The text stands somewhere on the screen within the timeout.
::testing::AssertionResult ShowsTextAnywhere(VirtualTerminal& terminal, std::string_view text,
                                             std::chrono::milliseconds timeout = kPromptWait);
/// The screen's text as it reads: its rows joined, each run of blanks (those that centre a row
/// and those at a row's end) one space, so that a sentence wrapped across rows reads whole.
std::string ScreenSentences(const VirtualTerminal& terminal);
/// The sentence stands on the screen within the timeout, wherever its rows wrap it.
::testing::AssertionResult ShowsSentence(VirtualTerminal& terminal, std::string_view sentence,
                                         std::chrono::milliseconds timeout = kPromptWait);
/// The main menu is drawn (its first entry and "Q. Quit" at their places).
::testing::AssertionResult ShowsMainMenu(VirtualTerminal& terminal,
                                         std::chrono::milliseconds timeout = kPromptWait);
/// Every row of the screen comes to equal the expected one (each padded to 80 columns) within
/// the timeout; a screen is painted in pieces, so a partial one is waited out.
::testing::AssertionResult ShowsScreen(VirtualTerminal& terminal,
                                       const std::vector<std::string>& expected_rows,
                                       std::chrono::milliseconds timeout = kPromptWait);
/// The column where a centred text starts: (81 - length) / 2, at least 1.
int CenteredColumn(std::string_view text);
/// The text stands centred on the row within the timeout.
::testing::AssertionResult ShowsCentered(VirtualTerminal& terminal, int row, std::string_view text,
                                         std::chrono::milliseconds timeout = kPromptWait);
/// The question stands centred on the row, followed by ReadAnswer's "? ".
::testing::AssertionResult ShowsQuestion(VirtualTerminal& terminal, int row,
                                         std::string_view question,
                                         std::chrono::milliseconds timeout = kPromptWait);
/// An 80-column row holding `text` from `column` on, blanks elsewhere.
std::string RowWith(int column, std::string_view text);
/// Puts `text` into an 80-column row from `column` on.
void PlaceText(std::string& row, int column, std::string_view text);

/// Presses "q" and expects the program to end with status 0.
::testing::AssertionResult QuitsCleanly(VirtualTerminal& terminal);

}  // namespace chanbox::e2e
