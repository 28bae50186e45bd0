/*
 * Drives the real chanbox in a virtual terminal for the end-to-end tests. StartChanbox launches it
 * in a scratch directory, the Shows functions then wait until the screen holds what is expected,
 * and QuitsCleanly ends the run. On a timeout they return a failure that carries the screen or the
 * rows that differ, so a test can be understood from its log. Rows and columns count from 1 on a
 * screen of 25 by 80. The checks for centred text and questions work out a column with
 * CenteredColumn and leave the waiting to ShowsText.
 */
#include "e2e/chanbox_session.h"

#include <algorithm>

namespace chanbox::e2e {

// Builds the line without the program's own formatter, so a mistake there cannot hide itself. The
// leading blank is the sign column, which makes this right for speeds that are not negative.
std::string SettingsFileBytes(int baud_rate, const std::string& editor) {
  std::string line = " " + std::to_string(baud_rate) + " ";
  // Pads to 14 characters so that the editor starts in column 15: " 9600 " has 6 and gets 8 more.
  line.resize(14, ' ');
  return line + editor + "\r\n";
}

void StartChanbox(VirtualTerminal& terminal, const ScratchDirectory& directory,
                  const std::string& device, const std::vector<std::string>& arguments) {
  std::vector<std::string> command = {kChanboxBinary, "--port", device};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // The scratch directory becomes the working directory, which is where chanbox looks for
  // chanbox.cfg.
  terminal.Start(command, directory.Path());
}

::testing::AssertionResult ShowsText(VirtualTerminal& terminal, int row, int column,
                                     std::string_view text, std::chrono::milliseconds timeout) {
  if (terminal.WaitForText(row, column, text, timeout)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "expected \"" << text << "\" at row " << row << ", column " << column << "\n"
         << terminal.ScreenDump();
}

::testing::AssertionResult ShowsTextAnywhere(VirtualTerminal& terminal, std::string_view text,
                                             std::chrono::milliseconds timeout) {
  if (terminal.WaitForTextAnywhere(text, timeout)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected \"" << text << "\" on the screen\n"
                                       << terminal.ScreenDump();
}

std::string ScreenSentences(const VirtualTerminal& terminal) {
  std::string text;
  for (int row = 1; row <= 25; ++row) {
    for (char ch : terminal.RowText(row)) {
      // A blank is added only after something that is not a blank, so runs shrink to one and the
      // text never starts with one.
      if (ch != ' ' || (!text.empty() && text.back() != ' ')) text += ch;
    }
    // Parts the last word of a row from the first of the next: "not" at a row's end and "found"
    // below it read "not found". A word broken across two rows would also get a blank in it.
    if (!text.empty() && text.back() != ' ') text += ' ';
  }
  if (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

::testing::AssertionResult ShowsSentence(VirtualTerminal& terminal, std::string_view sentence,
                                         std::chrono::milliseconds timeout) {
  // The text is put together again at every check, because the screen may still be changing.
  bool shown = terminal.WaitUntil(
      [&] { return ScreenSentences(terminal).find(sentence) != std::string::npos; }, timeout);
  if (shown) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected \"" << sentence << "\" on the screen\n"
                                       << terminal.ScreenDump();
}

::testing::AssertionResult ShowsMainMenu(VirtualTerminal& terminal,
                                         std::chrono::milliseconds timeout) {
  bool drawn = terminal.WaitUntil(
      [&] {
        // The two entries lie on rows 7 and 21, so a menu that is painted only in its upper part
        // does not pass.
        return terminal.TextAt(7, 17, 11) == "1. Retrieve" &&
               terminal.TextAt(21, 37, 7) == "Q. Quit";
      },
      timeout);
  if (drawn) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the main menu did not appear\n" << terminal.ScreenDump();
}

int CenteredColumn(std::string_view text) {
  int length = static_cast<int>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
  // A text of 10 characters starts in column 35, as 71 / 2 is rounded down. From 80 characters on
  // the division gives 0 or less, and column 1 is used.
  return std::max(1, (81 - length) / 2);
}

::testing::AssertionResult ShowsCentered(VirtualTerminal& terminal, int row, std::string_view text,
                                         std::chrono::milliseconds timeout) {
  return ShowsText(terminal, row, CenteredColumn(text), text, timeout);
}

::testing::AssertionResult ShowsQuestion(VirtualTerminal& terminal, int row,
                                         std::string_view question,
                                         std::chrono::milliseconds timeout) {
  // The column is worked out from the question alone; counting the "? " as well would move it one
  // to the left.
  return ShowsText(terminal, row, CenteredColumn(question), std::string(question) + "? ", timeout);
}

std::string RowWith(int column, std::string_view text) {
  std::string row(80, ' ');
  PlaceText(row, column, text);
  return row;
}

void PlaceText(std::string& row, int column, std::string_view text) {
  // The row must be filled up first, since replace throws when the position lies beyond the end of
  // the string.
  row.resize(80, ' ');
  // Columns are counted in bytes here, so the column is exact as long as the row holds one byte
  // for each character before it.
  row.replace(static_cast<size_t>(column - 1), text.size(), text);
  // A text that runs over the edge has made the row longer and is cut: 5 characters from column 78
  // reach 82, and the last two go.
  row.resize(80, ' ');
}

::testing::AssertionResult ShowsScreen(VirtualTerminal& terminal,
                                       const std::vector<std::string>& expected_rows,
                                       std::chrono::milliseconds timeout) {
  // Rows after the end of the list are expected to be blank, so a test may give just the upper
  // part of a screen, but anything left over below it fails the comparison.
  auto expected_row = [&](int row) {
    std::string expected = row <= static_cast<int>(expected_rows.size())
                               ? expected_rows[static_cast<size_t>(row - 1)]
                               : std::string();
    expected.resize(80, ' ');
    return expected;
  };
  bool equal = terminal.WaitUntil(
      [&] {
        for (int row = 1; row <= 25; ++row) {
          if (terminal.RowText(row) != expected_row(row)) return false;
        }
        return true;
      },
      timeout);
  if (equal) return ::testing::AssertionSuccess();
  std::string differences;
  // The rows are read again after the wait, so the message shows the screen as it stands now and
  // lists just the rows that differ.
  for (int row = 1; row <= 25; ++row) {
    std::string expected = expected_row(row);
    std::string actual = terminal.RowText(row);
    if (actual != expected) {
      differences += "row " + std::to_string(row) + "\n  expected |" + expected +
                     "|\n  actual   |" + actual + "|\n";
    }
  }
  return ::testing::AssertionFailure() << differences;
}

::testing::AssertionResult QuitsCleanly(VirtualTerminal& terminal) {
  terminal.SendKeys("q");
  auto status = terminal.WaitForExit();
  // No status means the program had not ended when the wait ran out.
  if (!status) {
    return ::testing::AssertionFailure() << "still running after \"q\"\n" << terminal.ScreenDump();
  }
  // This is the status as wait reports it, not the exit code: an exit with 1 appears as 256 on
  // Linux. A program ended by a signal fails here too.
  if (!ExitedWith(*status, 0)) {
    return ::testing::AssertionFailure() << "ended with wait status " << *status << "\n"
                                         << terminal.ScreenDump();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace chanbox::e2e
