#include "shell/screen_text.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace chanbox::testing {
namespace {

class ScreenTextTest : public ::testing::Test {
 protected:
  ScreenGrid& screen() { return program_.fakes.screen; }
  ScriptedKeyboard& keyboard() { return program_.fakes.keyboard; }
  ProgramState& state() { return program_.state; }

  TestProgram program_;
};

struct PrintAtCase {
  const char* name;
  int row;
  int column;
  const char* alignment;
  std::string text;
  int expected_column;
};

TEST_F(ScreenTextTest, PrintAtPlacesTextByItsAlignment) {
  const PrintAtCase cases[] = {
      {"banner centred", 1, 0, "C", kBanner, 13},
      {"seven characters centred", 21, 0, "C", "Q. Quit", 37},
      {"one character centred", 5, 0, "C", "x", 40},
      {"even length leans left", 20, 0, "C", kPressAnyKey, 26},
      {"lower-case alignment", 5, 0, "c", "Q. Quit", 37},
      {"79 characters centred", 5, 0, "C", std::string(79, 'a'), 1},
      {"79 characters right", 5, 0, "R", std::string(79, 'a'), 1},
      {"right leaves column 80 empty", 5, 0, "R", "abc", 77},
      {"left", 5, 40, "L", "abc", 1},
      {"no alignment keeps the column", 5, 10, "", "abc", 10},
      {"unknown alignment keeps the column", 5, 10, "X", "abc", 10},
      {"column 0 becomes 1", 5, 0, "", "abc", 1},
      {"characters, not bytes, are centred", 5, 0, "C", "Grüße", 38},
      {"80 characters centred are clamped", 5, 0, "C", std::string(80, 'b'), 1},
      {"a long text centred is clamped", 5, 0, "C", std::string(100, 'b'), 1},
      {"a long text right is clamped", 5, 0, "R", std::string(85, 'b'), 1},
      {"a negative column is clamped", 5, -3, "", "abc", 1},
  };
  for (const PrintAtCase& c : cases) {
    screen().Clear();
    PrintAt(state(), c.row, c.column, c.alignment, c.text);
    std::string shown = c.text.substr(0, 10);
    EXPECT_EQ(screen().TextAt(c.row, c.expected_column, TextLength(shown)), shown) << c.name;
    if (c.expected_column > 1) {
      EXPECT_EQ(screen().TextAt(c.row, c.expected_column - 1, 1), " ") << c.name;
    }
  }
}

TEST_F(ScreenTextTest, PrintAtLeavesTheCursorAfterTheTextAndOverwritesWithTrailingSpaces) {
  PrintAt(state(), 7, 0, "C", "abcdefgh");
  PrintAt(state(), 7, 0, "C", "xy      ");
  EXPECT_EQ(screen().RowText(7), std::string(35, ' ') + "xy" + std::string(43, ' '));
  EXPECT_EQ(screen().CursorRow(), 7);
  EXPECT_EQ(screen().CursorColumn(), 44);
}

TEST_F(ScreenTextTest, PrintAtWithRowZeroStaysOnTheCursorsRow) {
  screen().MoveTo(6, 50);
  PrintAt(state(), 0, 10, "", "ab");
  EXPECT_EQ(screen().TextAt(6, 10, 2), "ab");
  PrintAt(state(), -1, 0, "C", "cd");
  EXPECT_EQ(screen().TextAt(6, 39, 2), "cd");
}

TEST_F(ScreenTextTest, ShowHeaderClearsToBlueAndShowsOnlyTheBannerWithoutAFile) {
  screen().MoveTo(10, 10);
  screen().Write("old text");
  ShowHeader(state());
  EXPECT_EQ(screen().TextAt(1, 13, 55), kBanner);
  EXPECT_EQ(screen().ToString(), std::string(kBanner).insert(0, 12, ' ') + std::string(24, '\n'));
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      ASSERT_EQ(screen().CellAt(row, column).background, 1) << row << "," << column;
      ASSERT_EQ(screen().CellAt(row, column).foreground, 7) << row << "," << column;
    }
  }
}

TEST_F(ScreenTextTest, ShowHeaderShowsTheCurrentFileCentredOnRowThree) {
  state().current_file_name = "buffer.frq";
  ShowHeader(state());
  EXPECT_EQ(screen().TextAt(3, 23, 34), "Current frequency file: buffer.frq");
  EXPECT_EQ(screen().TextAt(3, 22, 1), " ");
  EXPECT_EQ(screen().TextAt(3, 57, 1), " ");
}

TEST_F(ScreenTextTest, ShowHeaderKeepsAVeryLongFileNameWholeOnTheScreen) {
  std::string name = std::string(60, 'n') + ".frq";
  state().current_file_name = name;
  ShowHeader(state());
  std::string line = "Current frequency file: " + name;
  EXPECT_EQ(screen().RowText(3), line.substr(0, 80));
  EXPECT_EQ(screen().TextAt(4, 1, static_cast<int>(line.size()) - 80), line.substr(80));
}

struct AnswerCase {
  const char* line;
  std::optional<std::string> answer;  // nullopt: "Redo from start"
};

TEST(ParseAnswerLine, FollowsTheQuoteAndCommaRules) {
  const AnswerCase cases[] = {
      {"", ""},
      {"     ", ""},
      {"vi", "vi"},
      {"   nano -w   ", "nano -w"},
      {"\t vi", "vi"},
      {"abc, def", std::nullopt},
      {",", std::nullopt},
      {"\"abc, def\"", "abc, def"},
      {"  \"  keep the blanks  \"  ", "  keep the blanks  "},
      {"\"no closing quote, still fine", "no closing quote, still fine"},
      {"\"\"", ""},
      {"\"quoted\" more", std::nullopt},
      {"\"quoted\",", std::nullopt},
      {"say \"hi\"", "say \"hi\""},
  };
  for (const AnswerCase& c : cases) EXPECT_EQ(ParseAnswerLine(c.line), c.answer) << c.line;
}

TEST(ParseNumberAnswerLine, TakesOneWholeNumberInRange) {
  using Verdict = NumberAnswer::Verdict;
  const struct {
    const char* line;
    Verdict verdict;
    int value;
  } cases[] = {
      {"", Verdict::kOk, 0},
      {"   ", Verdict::kOk, 0},
      {"3", Verdict::kOk, 3},
      {"  12  ", Verdict::kOk, 12},
      {"2.5", Verdict::kOk, 2},
      {"3.5", Verdict::kOk, 4},
      {"-32768", Verdict::kOk, -32768},
      {"32767", Verdict::kOk, 32767},
      {"32768", Verdict::kOverflow, 0},
      {"-32769", Verdict::kOverflow, 0},
      {"32767.5", Verdict::kOverflow, 0},
      {"1e9", Verdict::kOverflow, 0},
      {"abc", Verdict::kRedo, 0},
      {"3x", Verdict::kRedo, 0},
      {"3,4", Verdict::kRedo, 0},
      {"1 2", Verdict::kRedo, 0},
      {"\"3\"", Verdict::kRedo, 0},
  };
  for (const auto& c : cases) {
    NumberAnswer answer = ParseNumberAnswerLine(c.line);
    EXPECT_EQ(answer.verdict, c.verdict) << '"' << c.line << '"';
    if (c.verdict == Verdict::kOk) {
      EXPECT_EQ(answer.value, c.value) << '"' << c.line << '"';
    }
  }
}

TEST_F(ScreenTextTest, ReadAnswerRefusesABareCommaAndAsksAgainBelow) {
  PrintAt(state(), 7, 0, "C", "Change to");
  keyboard().Type("abc, def\r\"abc, def\"\r");
  EXPECT_EQ(ReadAnswer(state()), "abc, def");
  EXPECT_EQ(screen().TextAt(7, 36, 19), "Change to? abc, def");
  EXPECT_EQ(screen().TextAt(8, 1, 16), "Redo from start ");
  EXPECT_EQ(screen().TextAt(9, 1, 12), "? \"abc, def\"");
  EXPECT_EQ(screen().CursorRow(), 10);
  EXPECT_EQ(screen().CursorColumn(), 1);
}

TEST_F(ScreenTextTest, ReadAnswerEditsWithBackspaceOnTheScreenToo) {
  PrintAt(state(), 7, 0, "C", "Change to");
  keyboard().Type("\b\bvix\bm");
  keyboard().Press(ExtendedKey(kKeyLeft));  // not an editing key here
  keyboard().Type("\r");
  EXPECT_EQ(ReadAnswer(state()), "vim");
  EXPECT_EQ(screen().RowText(7).substr(35), "Change to? vim" + std::string(31, ' '));
}

TEST_F(ScreenTextTest, ReadAnswerTakesTypedUtf8CharactersWhole) {
  keyboard().Type(
      "Gr\xC3\xBC\xC3\x9F\b\xC3\x9F"
      "e\r");
  EXPECT_EQ(ReadAnswer(state()), "Grüße");
  EXPECT_EQ(screen().TextAt(1, 1, 7), "? Grüße");
}

TEST_F(ScreenTextTest, ReadAnswerStopsTakingCharactersAtTheLimit) {
  keyboard().Type(std::string(300, 'a') + "\r");
  EXPECT_EQ(ReadAnswer(state()), std::string(255, 'a'));
}

TEST_F(ScreenTextTest, ReadNumberAnswerSaysOverflowThenRedoFromStart) {
  keyboard().Type("40000\rx\r7\r");
  EXPECT_EQ(ReadNumberAnswer(state()), 7);
  EXPECT_EQ(screen().TextAt(1, 1, 8), "? 40000 ");
  EXPECT_EQ(screen().TextAt(2, 1, 9), "Overflow ");
  EXPECT_EQ(screen().TextAt(3, 1, 16), "Redo from start ");
  EXPECT_EQ(screen().TextAt(4, 1, 4), "? x ");
  EXPECT_EQ(screen().TextAt(5, 1, 16), "Redo from start ");
  EXPECT_EQ(screen().TextAt(6, 1, 4), "? 7 ");
}

TEST_F(ScreenTextTest, WaitForKeyTakesAnExtendedKeyWholeAndShowsNothing) {
  keyboard().Press(ExtendedKey(kKeyUp));
  keyboard().Type("q");
  std::string before = screen().ToString();
  WaitForKey(state());
  EXPECT_EQ(keyboard().Remaining(), 1u);
  EXPECT_EQ(screen().ToString(), before);
}

TEST_F(ScreenTextTest, ShowFailureShowsTheMessageOnItsOwnPageAndWaitsForAKey) {
  state().current_file_name = "a.frq";
  keyboard().Type("x");
  ShowFailure(state(), "Cannot write chanbox.cfg: No space left on device");
  EXPECT_EQ(screen().TextAt(1, 13, 55), kBanner);
  EXPECT_EQ(screen().TextAt(3, 26, 29), "Current frequency file: a.frq");
  EXPECT_EQ(screen().TextAt(12, 16, 49), "Cannot write chanbox.cfg: No space left on device");
  EXPECT_EQ(screen().TextAt(20, 26, 28), kPressAnyKey);
  EXPECT_EQ(keyboard().Remaining(), 0u);
}

TEST_F(ScreenTextTest, ShowFailureWrapsALongMessageBetweenWords) {
  std::string message;
  for (int i = 0; i < 30; ++i) message += "word" + std::to_string(i) + " ";
  message += std::string(90, 'L');  // a word longer than a row is cut
  keyboard().Type("x");
  ShowFailure(state(), message);
  std::string joined;
  for (int row = 12; row <= 19; ++row) {
    std::string text = screen().RowText(row);
    text.erase(0, text.find_first_not_of(' '));
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) joined += (joined.empty() ? "" : " ") + text;
  }
  EXPECT_EQ(joined, message.substr(0, message.size() - 90) + std::string(80, 'L') + " " +
                        std::string(10, 'L'));
  EXPECT_EQ(screen().TextAt(20, 26, 28), kPressAnyKey);
}

}  // namespace
}  // namespace chanbox::testing
