#include "shell/save_frequency_file.h"

#include <gtest/gtest.h>

#include "support/frequency_literal.h"
#include "support/test_program.h"

namespace chanbox::testing {
namespace {

class SaveFrequencyFileTest : public ::testing::Test {
 protected:
  SaveFrequencyFileTest() {
    program.state.buffer[1] = Channel{145.5_MHz, kModeFm, FitComment("Repeater")};
  }
  FakeFileSystem& files() { return program.fakes.files; }
  ScreenGrid& screen() { return program.fakes.screen; }
  ProgramState& state() { return program.state; }

  TestProgram program;
  const std::string kLine = "145.5000\tFM\tRepeater\r\n";
};

struct AnswerCase {
  const char* typed;
  const char* file_name;
};

TEST_F(SaveFrequencyFileTest, TheAnswerGivesTheFileName) {
  for (AnswerCase c : std::initializer_list<AnswerCase>{{"scan", "scan.frq"},
                                                        {"scan.txt", "scan.frq"},
                                                        {"Scan.TXT", "Scan.frq"},
                                                        {"a.b.c", "a.frq"},
                                                        {".old", ".old.frq"},
                                                        {"Scan", "Scan.frq"},
                                                        {"Scan.FRQ", "Scan.frq"},
                                                        {"scan ", "scan.frq"},
                                                        {"\"my scan\"", "my scan.frq"}}) {
    SCOPED_TRACE(c.typed);
    files().files.clear();
    program.fakes.keyboard.Type(std::string(c.typed) + "\r");
    SaveFrequencyFile(state(), "");
    EXPECT_EQ(files().files, (std::map<std::string, std::string>{{c.file_name, kLine}}));
    EXPECT_EQ(state().current_file_name, c.file_name);
  }
}

TEST_F(SaveFrequencyFileTest, EmptyAnswerWritesNothing) {
  state().current_file_name = "before.frq";
  program.fakes.keyboard.Type("\r");
  SaveFrequencyFile(state(), "");
  EXPECT_TRUE(files().writes.empty());
  EXPECT_EQ(state().current_file_name, "before.frq");
}

TEST_F(SaveFrequencyFileTest, DialogueShowsTheFilesAlreadyThere) {
  files().files = {{"scan.frq", ""}, {"Air.FRQ", ""}, {"notes.txt", ""}};
  program.fakes.keyboard.Type("\r");
  SaveFrequencyFile(state(), "");
  EXPECT_EQ(screen().RowText(5).substr(25, 31), "Save frequencies to what file? ");
  EXPECT_EQ(screen().TextAt(7, 18, 44), "---------- Files previously saved ----------");
  EXPECT_EQ(screen().RowText(8), std::string(80, ' '));
  EXPECT_EQ(screen().TextAt(9, 1, 33), "Directory of /home/operator/radio");
  EXPECT_EQ(screen().TextAt(10, 1, 18), "Air.FRQ   scan.frq");
  EXPECT_EQ(screen().TextAt(11, 1, 18), "1234567 Bytes free");
}

TEST_F(SaveFrequencyFileTest, DialogueWithoutFilesShowsNoListing) {
  files().files = {{"notes.txt", ""}};
  program.fakes.keyboard.Type("\r");
  SaveFrequencyFile(state(), "");
  EXPECT_EQ(screen().TextAt(5, 26, 29), "Save frequencies to what file");
  for (int row : {7, 9, 10}) EXPECT_EQ(screen().RowText(row), std::string(80, ' ')) << row;
}

TEST_F(SaveFrequencyFileTest, ListingOfManyFilesStaysAboveTheLastRow) {
  for (int i = 0; i < 300; ++i) files().files["f" + std::to_string(i) + ".frq"] = "";
  program.fakes.keyboard.Type("\r");
  SaveFrequencyFile(state(), "");
  EXPECT_EQ(screen().TextAt(24, 1, 10), "1234567 By");
  EXPECT_EQ(screen().TextAt(23, 1, 7), "... and");
  EXPECT_EQ(screen().RowText(25), std::string(80, ' '));
  EXPECT_EQ(screen().TextAt(1, 13, 3), "***") << "the banner has not scrolled away";
}

TEST_F(SaveFrequencyFileTest, GivenNameIsWrittenAtOnceAsItIs) {
  SaveFrequencyFile(state(), "Backup");
  EXPECT_EQ(files().files, (std::map<std::string, std::string>{{"Backup", kLine}}));
  EXPECT_EQ(state().current_file_name, "Backup");
  EXPECT_EQ(program.fakes.keyboard.waits(), 0);
  EXPECT_EQ(screen().TextAt(1, 13, 3), "   ") << "no dialogue";
}

TEST_F(SaveFrequencyFileTest, ExistingFileIsReplaced) {
  files().files["scan.frq"] = "old content\r\n";
  SaveFrequencyFile(state(), "scan.frq");
  EXPECT_EQ(files().files["scan.frq"], kLine);
}

TEST_F(SaveFrequencyFileTest, FailedWriteChangesNothing) {
  files().files["scan.frq"] = "old content\r\n";
  files().write_failures["scan.frq"] = "No space left on device";
  state().current_file_name = "before.frq";
  ChannelBuffer buffer = state().buffer;
  program.fakes.keyboard.Type("scan\r");
  try {
    SaveFrequencyFile(state(), "");
    ADD_FAILURE() << "a failed write must be reported";
  } catch (const Failure& failure) {
    EXPECT_STREQ(failure.what(), "Cannot write scan.frq: No space left on device");
  }
  EXPECT_EQ(files().files["scan.frq"], "old content\r\n");
  EXPECT_EQ(state().current_file_name, "before.frq");
  EXPECT_EQ(state().buffer, buffer);
}

}  // namespace
}  // namespace chanbox::testing
