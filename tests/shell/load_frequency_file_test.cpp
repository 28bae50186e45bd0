#include "shell/load_frequency_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "freqfile/chirp_csv.h"
#include "shell/main_menu_fixture.h"
#include "support/frequency_literal.h"
#include "support/test_program.h"

namespace chanbox::testing {
namespace {

// Hands out the scripted keys and keeps the screen as it stood each time an answer began
// to be read: after the Enter that ends an answer on row 25 the screen scrolls.
class ScreenAtEachAnswer : public Keyboard {
 public:
  ScreenAtEachAnswer(ScriptedKeyboard& keys, const ScreenGrid& screen)
      : keys_(keys), screen_(screen) {}
  std::optional<Key> Poll() override {
    std::optional<Key> key = keys_.Poll();
    if (key) Seen(*key);
    return key;
  }
  Key WaitKey() override {
    Key key = keys_.WaitKey();
    Seen(key);
    return key;
  }
  std::vector<ScreenGrid> asked;

 private:
  void Seen(Key key) {
    if (answer_starts_) asked.push_back(screen_);
    answer_starts_ = key.ch == kEnter;
  }
  ScriptedKeyboard& keys_;
  const ScreenGrid& screen_;
  bool answer_starts_ = true;
};

class LoadFrequencyFileTest : public ::testing::Test {
 protected:
  LoadFrequencyFileTest() {
    state_.buffer[5] = Channel{433.0_MHz, kModeAm, FitComment("kept")};
    state_.current_file_name = "before.frq";
    before = state_.buffer;
  }
  FakeFileSystem& files() { return fakes.files; }
  ScreenGrid& screen() { return fakes.screen; }
  ProgramState& state() { return state_; }
  void Type(const std::string& keys) { fakes.keyboard.Type(keys); }
  // The screen while the first (or a later) answer was typed.
  const ScreenGrid& Asked(size_t answer = 0) {
    static const ScreenGrid kNone;
    EXPECT_LT(answer, keyboard.asked.size()) << "no such answer was asked";
    return answer < keyboard.asked.size() ? keyboard.asked[answer] : kNone;
  }

  // Files f001.frq, f002.frq, ... whose one channel is 100 + their number MHz.
  void AddNumberedFiles(int count) {
    for (int i = 1; i <= count; ++i) files().files[FileName(i)] = std::to_string(100 + i) + " FM";
  }
  static std::string FileName(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%03d.frq", i);
    return name;
  }
  void ExpectNothingChanged() {
    EXPECT_EQ(state_.buffer, before);
    EXPECT_EQ(state_.current_file_name, "before.frq");
  }
  // Runs the chooser path of menu key "4".
  std::string Choose() {
    std::string name;
    LoadFrequencyFile(state_, name);
    return name;
  }

  FakePlatform fakes;
  ScreenAtEachAnswer keyboard{fakes.keyboard, fakes.screen};
  ProgramState state_{
      Platform{fakes.screen, keyboard, fakes.port, fakes.files, fakes.commands, fakes.clock},
      kIcR7000};
  ChannelBuffer before{kIcR7000.memories};
};

std::string Padded(std::string text, size_t width) {
  text.resize(std::max(width, text.size()), ' ');
  return text;
}

// --- The chooser's screen ---

TEST_F(LoadFrequencyFileTest, NoFilesShowsAListWithoutEntriesThatEveryAnswerLeaves) {
  files().files = {{"notes.txt", ""}};
  files().directories = {"dir.frq"};
  const std::vector<std::string> answers = {"", "0", "1", "-1", "7"};
  for (size_t run = 0; run < answers.size(); ++run) {
    SCOPED_TRACE(answers[run]);
    Type(answers[run] + "\r");
    EXPECT_EQ(Choose(), "");
    const ScreenGrid& asked = Asked(run);
    EXPECT_EQ(asked.TextAt(5, 18, 44), "---------- Files previously saved ----------");
    EXPECT_EQ(asked.RowText(6), std::string(80, ' '));
    EXPECT_EQ(asked.RowText(7), std::string(80, ' ')) << "an entry row";
    EXPECT_EQ(asked.RowText(8), Padded(std::string(33, ' ') + "Enter Choice? ", 80));
    EXPECT_EQ(fakes.keyboard.Remaining(), 0u);
    ExpectNothingChanged();
  }
}

TEST_F(LoadFrequencyFileTest, ADirectoryThatCannotBeListedSaysSoAndWaitsForOneKey) {
  AddNumberedFiles(3);
  files().list_failure = "Permission denied";
  Type("x");
  EXPECT_EQ(Choose(), "");
  EXPECT_EQ(screen().TextAt(5, 17, 46), "*** There are no frequency files available ***");
  EXPECT_EQ(screen().TextAt(7, 26, 28), "Press any key to continue...");
  EXPECT_EQ(screen().TextAt(9, 24, 32), "Cannot list .: Permission denied") << screen().ToString();
  EXPECT_EQ(fakes.keyboard.Remaining(), 0u);
  ExpectNothingChanged();
}

struct LayoutCase {
  int files;
  std::vector<std::pair<int, int>> filled;  // (row, column) of entries 1, 2, ... in order
  int prompt_row;
  int empty_column;  // the first column left empty on row 7, 0 when all are used
};

TEST_F(LoadFrequencyFileTest, EntriesRunDownFiveColumns) {
  std::vector<LayoutCase> cases = {
      {1, {{7, 1}}, 9, 17},
      {5, {{7, 1}, {7, 17}, {7, 33}, {7, 49}, {7, 65}}, 9, 0},
      {6, {{7, 1}, {8, 1}, {7, 17}, {8, 17}, {7, 33}, {8, 33}}, 10, 49}};
  for (size_t run = 0; run < cases.size(); ++run) {
    const LayoutCase& c = cases[run];
    SCOPED_TRACE(c.files);
    files().files.clear();
    AddNumberedFiles(c.files);
    Type("\r");
    Choose();
    const ScreenGrid& asked = Asked(run);
    EXPECT_EQ(asked.TextAt(5, 18, 44), "---------- Files previously saved ----------");
    for (size_t i = 0; i < c.filled.size(); ++i) {
      auto [row, column] = c.filled[i];
      char entry[32];
      std::snprintf(entry, sizeof entry, "%2d. f%03d", int(i + 1), int(i + 1));
      EXPECT_EQ(asked.TextAt(row, column, 16), Padded(entry, 16)) << "entry " << i + 1;
    }
    if (c.empty_column > 0) {
      EXPECT_EQ(asked.TextAt(7, c.empty_column, 80 - c.empty_column + 1),
                std::string(80 - c.empty_column + 1, ' '));
    }
    EXPECT_EQ(asked.TextAt(c.prompt_row, 34, 14), "Enter Choice? ");
    EXPECT_EQ(asked.RowText(c.prompt_row - 1), std::string(80, ' ')) << "no page line";
    ExpectNothingChanged();
  }
}

TEST_F(LoadFrequencyFileTest, LongAndOddNamesAreCutToTheirField) {
  files().files = {{"a_very_long_name.frq", "145 FM"}, {"two\nlines.frq", "146 FM"}};
  Type("\r");
  Choose();
  EXPECT_EQ(Asked().TextAt(7, 1, 16), " 1. a_very_lon~ ");
  EXPECT_EQ(Asked().TextAt(7, 17, 16), Padded(" 2. two?lines", 16));
}

// --- Answers ---

TEST_F(LoadFrequencyFileTest, AnswersOutsideTheListChangeNothing) {
  AddNumberedFiles(6);
  for (const char* answer : {"", "0", "-1", "7", "32767"}) {
    SCOPED_TRACE(answer);
    Type(std::string(answer) + "\r");
    EXPECT_EQ(Choose(), "");
    ExpectNothingChanged();
  }
}

TEST_F(LoadFrequencyFileTest, ChosenFileIsOpenedByItsRealName) {
  files().files = {{"My Scan.frq", "145.5 AM Local"}, {"Air.FRQ", "120 AM"}, {"b.frq", "1 AM"}};
  Type("2\r");
  EXPECT_EQ(Choose(), "My Scan.frq");
  EXPECT_EQ(state().current_file_name, "My Scan.frq");
  ChannelBuffer expected(kIcR7000.memories);
  expected[1] = Channel{145.5_MHz, kModeAm, FitComment("Local")};
  EXPECT_EQ(state().buffer, expected);
  EXPECT_EQ(Asked().TextAt(7, 1, 32), Padded(" 1. Air", 16) + Padded(" 2. My Scan", 16));
}

TEST_F(LoadFrequencyFileTest, MoreFilesThanFitArePagedAndAllReachable) {
  AddNumberedFiles(86);
  Type("\r86\r");  // Enter shows the next page
  Choose();
  EXPECT_EQ(state().current_file_name, "f086.frq");
  EXPECT_EQ(state().buffer[1].frequency, 186.0_MHz);

  const ScreenGrid& first = Asked(0);
  EXPECT_EQ(first.TextAt(7, 1, 9), " 1. f001 ");
  EXPECT_EQ(first.TextAt(23, 1, 9), "17. f017 ");
  EXPECT_EQ(first.TextAt(7, 17, 9), "18. f018 ");
  EXPECT_EQ(first.TextAt(23, 65, 9), "85. f085 ");
  EXPECT_EQ(first.TextAt(24, 16, 48), "Page 1 of 2: Enter for more files, -1 to go back");
  EXPECT_EQ(first.TextAt(25, 34, 14), "Enter Choice? ");

  const ScreenGrid& last = Asked(1);
  EXPECT_EQ(last.TextAt(7, 1, 9), "86. f086 ");
  EXPECT_EQ(last.TextAt(7, 17, 4), "    ");
  EXPECT_EQ(last.TextAt(8, 26, 29), "Page 2 of 2: Enter to go back");
  EXPECT_EQ(last.TextAt(9, 34, 14), "Enter Choice? ");
}

TEST_F(LoadFrequencyFileTest, FullPagesAreNotFollowedByAnEmptyOne) {
  const struct {
    int files;
    int pages;
    const char* last_entry;  // the last page's first entry, on row 7 column 1
  } cases[] = {{85, 1, " 1. f001"}, {170, 2, " 86. f086"}, {171, 3, "171. f171"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.files);
    files().files.clear();
    AddNumberedFiles(c.files);
    keyboard.asked.clear();
    Type(std::string(c.pages, '\r'));  // Enter through every page and back
    EXPECT_EQ(Choose(), "");
    EXPECT_EQ(fakes.keyboard.Remaining(), 0u) << "fewer pages than expected";
    ASSERT_EQ(keyboard.asked.size(), static_cast<size_t>(c.pages));
    const ScreenGrid& last = keyboard.asked.back();
    EXPECT_EQ(last.TextAt(7, 1, 9), Padded(c.last_entry, 9));
    std::string note =
        c.pages == 1 ? "" : "Page " + std::to_string(c.pages) + " of " + std::to_string(c.pages);
    int entries_on_last = c.files - (c.pages - 1) * 85;  // 17 rows of five entries a page
    int note_row = (entries_on_last - 1) / 5 + 1 + 7;
    if (note.empty()) {
      EXPECT_EQ(last.RowText(note_row), std::string(80, ' ')) << "a page note for one page";
    } else {
      EXPECT_TRUE(last.RowText(note_row).find(note + ": Enter to go back") != std::string::npos)
          << last.RowText(note_row);
    }
    EXPECT_EQ(last.TextAt(note_row + 1, 34, 14), "Enter Choice? ");
  }
}

TEST_F(LoadFrequencyFileTest, EnterOnTheLastPageGoesBack) {
  AddNumberedFiles(86);
  Type("\r\r");
  Choose();
  ExpectNothingChanged();
  EXPECT_EQ(fakes.keyboard.Remaining(), 0u);
}

TEST_F(LoadFrequencyFileTest, NegativeAnswerGoesBackFromAnyPage) {
  AddNumberedFiles(86);
  Type("-1\r");
  Choose();
  ExpectNothingChanged();
  EXPECT_EQ(fakes.keyboard.Remaining(), 0u);
}

TEST_F(LoadFrequencyFileTest, NumbersOfLaterPagesCanBeChosenAtOnce) {
  AddNumberedFiles(200);
  Type("150\r");
  Choose();
  EXPECT_EQ(state().current_file_name, "f150.frq");
  // With three-digit numbers the name field gives up one character.
  EXPECT_EQ(Asked().TextAt(7, 1, 16), Padded("  1. f001", 16));
}

// --- Given names ---

TEST_F(LoadFrequencyFileTest, GivenNamesAreNormalised) {
  struct NameCase {
    const char* given;
    const char* opened;
  };
  for (NameCase c : std::initializer_list<NameCase>{{"Scan", "scan.frq"},
                                                    {"Scan.FRQ", "Scan.FRQ"},
                                                    {"scan.txt", "scan.txt"},
                                                    {"SCAN ", "scan.frq"},
                                                    {"x.frq ", "x.frq"},
                                                    {"a.b.c", "a.b.c"},
                                                    {".old", ".old"}}) {
    SCOPED_TRACE(c.given);
    files().files = {{c.opened, "145.5 FM " + std::string(c.opened)}};
    std::string name = c.given;
    LoadFrequencyFile(state(), name);
    EXPECT_EQ(name, c.opened);
    EXPECT_EQ(state().current_file_name, c.opened);
    EXPECT_EQ(state().buffer[1].comment, FitComment(c.opened));
  }
}

TEST_F(LoadFrequencyFileTest, MissingFileIsReportedAndChangesNothing) {
  Type(" ");
  std::string name = "nothere.frq";
  LoadFrequencyFile(state(), name);
  EXPECT_EQ(screen().TextAt(1, 1, 25), "Error opening nothere.frq");
  EXPECT_EQ(screen().TextAt(2, 1, 25), "No such file or directory");
  EXPECT_EQ(fakes.keyboard.Remaining(), 0u);
  ExpectNothingChanged();
}

// An entry of the chooser is a name chanbox found: one that is no regular file (a FIFO would
// wait for a writer for ever) is named with what it is; typed by name it is read as any file.
TEST_F(LoadFrequencyFileTest, AChosenEntryThatIsNoRegularFileIsNamedAndChangesNothing) {
  files().files["pipe.frq"] = "145.5000\tFM\r\n";
  files().not_regular["pipe.frq"] = "it is a FIFO (a named pipe), not a regular file";
  Type("1\r ");
  EXPECT_EQ(Choose(), "pipe.frq");
  std::string shown;
  for (int row = 1; row <= 25; ++row) shown += screen().RowText(row) + "\n";
  EXPECT_NE(shown.find("Error opening pipe.frq"), std::string::npos) << shown;
  EXPECT_NE(shown.find("it is a FIFO (a named pipe), not a regular file"), std::string::npos);
  EXPECT_EQ(fakes.keyboard.Remaining(), 0u);
  ExpectNothingChanged();
  std::string typed = "pipe.frq";
  LoadFrequencyFile(state(), typed);
  EXPECT_EQ(state().current_file_name, "pipe.frq");
}

TEST_F(LoadFrequencyFileTest, UnreadableFileFailsAndChangesNothing) {
  files().files["bad.frq"] = "145 FM";
  files().read_failures["bad.frq"] = "Input/output error";
  std::string name = "bad.frq";
  EXPECT_THROW(LoadFrequencyFile(state(), name), Failure);
  ExpectNothingChanged();
}

// What a reading finds beyond its channels is said on one page after the load; a file of
// chanbox's own says nothing and waits for no key.
TEST_F(LoadFrequencyFileTest, APageSaysWhatTheReadingFound) {
  const std::string long_line = "145.5 FM " + std::string(5000, 'x');
  const std::string csv = std::string(kChirpCsvHeader) +
                          "\r\n1,Tower,118.100000,,,,,,,,,,AM,,,,,,,,\r\n"
                          "2,,145.500000,,,,,,,,,,DV,,,,,,,,\r\n";
  const struct {
    const char* what;
    std::string file;
    std::vector<const char*> said;  // on the page; none: no page
    std::vector<int> in_use;
  } cases[] = {
      {"a file of chanbox's own", "145.5000\tFM\r\nunread\r\n", {}, {1}},
      {"a 5000-byte line and two channels after it",
       long_line + "\r\n146 AM\r\n147 FM\r\n",
       {"Loaded x.frq. Reading it found:",
        "Line 1: the line is longer than 4096 bytes; it is read from its start, its comment cut "
        "to 160 characters, and the rest is skipped."},
       {1, 2, 3}},
      {"more lines than channels",
       [] {
         std::string many;
         for (int n = 1; n <= 120; ++n) many += "145.5 FM\r\n";
         return many;
       }(),
       {"Line 100: a frequency file holds 99 channels; the rest was not read."},
       [] {
         std::vector<int> all;
         for (int n = 1; n <= 99; ++n) all.push_back(n);
         return all;
       }()},
      // As a frequency file every line of it would be no channel.
      {"a CHIRP CSV",
       csv,
       {"Loaded x.frq as a CHIRP CSV file.",
        "x.frq holds CHIRP's CSV layout, not a frequency file's: it was read as CSV.",
        "Line 3: ", "key 7 replaces x.frq with one."},
       {1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files().files["x.frq"] = c.file;
    if (!c.said.empty()) Type("k");
    const int waits = fakes.keyboard.waits();
    std::string name = "x.frq";
    LoadFrequencyFile(state(), name);
    EXPECT_EQ(fakes.keyboard.waits() - waits, c.said.empty() ? 0 : 1);
    const std::string page = Sentences(screen());
    for (const char* text : c.said) {
      EXPECT_NE(page.find(text), std::string::npos) << text << "\n" << screen().ToString();
    }
    std::vector<int> in_use;
    for (int n = 1; n <= 99; ++n) {
      if (state().buffer[n].InUse()) in_use.push_back(n);
    }
    EXPECT_EQ(in_use, c.in_use);
    EXPECT_EQ(state().current_file_name, "x.frq");
  }
  EXPECT_EQ(state().buffer[1], (Channel{118.1_MHz, kModeAm, FitComment("Tower")}));
}

// A CSV that cannot be read as CSV loads nothing: the page names its errors.
TEST_F(LoadFrequencyFileTest, ACsvWithErrorsLoadsNothing) {
  files().files["stock.frq"] =
      std::string(kChirpCsvHeader) + "\r\n0,,146.520000,,,,,,,,,,FM,,,,,,,,\r\n";
  Type("k");
  std::string name = "stock.frq";
  LoadFrequencyFile(state(), name);
  const std::string page = Sentences(screen());
  EXPECT_NE(page.find("Nothing was loaded from stock.frq."), std::string::npos) << page;
  EXPECT_NE(page.find("Line 2: Location \"0\" is not a channel from 1 to 99"), std::string::npos)
      << page;
  EXPECT_NE(page.find("With a .csv name, chanbox convert reads it"), std::string::npos) << page;
  ExpectNothingChanged();
}

TEST_F(LoadFrequencyFileTest, FileReplacesTheWholeBuffer) {
  files().files["empty.frq"] = "";
  std::string name = "empty.frq";
  LoadFrequencyFile(state(), name);
  EXPECT_EQ(state().buffer, ChannelBuffer(kIcR7000.memories));
  EXPECT_EQ(state().current_file_name, "empty.frq");
}

}  // namespace
}  // namespace chanbox::testing
