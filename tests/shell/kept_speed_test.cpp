// Menu key 8 keeps the port and the speed for every later run, in the per-user settings file,
// beside chanbox.cfg of the working directory; and a directory where chanbox.cfg cannot be made
// keeps keys 8 and 9 working for the run.

#include <gtest/gtest.h>

#include "settings/user_settings.h"
#include "shell/settings_screens.h"
#include "support/test_program.h"

namespace chanbox::testing {
namespace {

const std::string kUserFile = "/home/operator/.config/chanbox/settings";

class KeptSpeed : public ::testing::Test {
 protected:
  KeptSpeed() { state().sources.user_file = kUserFile; }
  FakeFileSystem& files() { return program_.fakes.files; }
  ProgramState& state() { return program_.state; }
  // The screen's text as it reads, each run of blanks one space.
  std::string ScreenText() {
    std::string text;
    for (int row = 1; row <= 25; ++row) {
      for (char ch : program_.fakes.screen.RowText(row) + " ") {
        if (ch != ' ' || (!text.empty() && text.back() != ' ')) text += ch;
      }
    }
    return text;
  }
  TestProgram program_;
};

TEST_F(KeptSpeed, KeyEightKeepsThePortAndTheSpeedForEveryDirectory) {
  program_.fakes.keyboard.Type("2\r ");
  SetBaudRate(state());
  EXPECT_EQ(files().files.at(kUserFile), FormatUserSettings({"/dev/ttyFAKE", 1200}));
  EXPECT_EQ(files().made_directories.at("/home/operator/.config/chanbox"), 0700u);
  EXPECT_EQ(files().files.at("chanbox.cfg"), " 1200         vi\r\n");
  EXPECT_EQ(program_.fakes.port.baud_rate, 1200);
}

// The port and speed are the receiver's: one at another address than its model's keeps it.
TEST_F(KeptSpeed, KeyEightKeepsTheAddressOfAReceiverSetToAnother) {
  state().receiver.SetAddress(0x36);
  EXPECT_EQ(ChangeBaudRate(state(), 1200), "");
  UserSettings kept{"/dev/ttyFAKE", 1200};
  kept.address = 0x36;
  EXPECT_EQ(files().files.at(kUserFile), FormatUserSettings(kept));
}

TEST_F(KeptSpeed, NothingOfASimulatedReceiverIsKept) {
  state().keep_for_user = false;
  EXPECT_EQ(ChangeBaudRate(state(), 2400), "");
  EXPECT_FALSE(files().files.contains(kUserFile));
  EXPECT_EQ(files().files.at("chanbox.cfg"), " 2400         vi\r\n")
      << "this directory's, as always";
}

TEST_F(KeptSpeed, APerUserFileThatCannotBeWrittenLeavesTheChangeAndSaysSo) {
  files().make_failures["/home/operator/.config"] = "Permission denied";
  program_.fakes.keyboard.Type("2\r ");
  SetBaudRate(state());
  EXPECT_EQ(program_.fakes.port.baud_rate, 1200) << "changed here all the same";
  EXPECT_EQ(state().settings.baud_rate, 1200);
  EXPECT_NE(ScreenText().find("Not kept for other directories: Cannot make "
                              "/home/operator/.config: Permission denied."),
            std::string::npos)
      << ScreenText();
  EXPECT_EQ(files().files.at("chanbox.cfg"), " 1200         vi\r\n");
}

// Started where chanbox.cfg could not be made: the operator was told once, and the keys work
// for the run without trying the directory again.
TEST_F(KeptSpeed, WithoutAChanboxCfgKeysEightAndNineWorkForTheRun) {
  state().settings_file_writable = false;
  files().write_failures["chanbox.cfg"] = "Permission denied";
  EXPECT_EQ(ChangeBaudRate(state(), 1200), "");
  EXPECT_EQ(program_.fakes.port.baud_rate, 1200);
  EXPECT_EQ(files().files.at(kUserFile), FormatUserSettings({"/dev/ttyFAKE", 1200}));
  program_.fakes.keyboard.Type("nano\r ");
  SetEditor(state());
  EXPECT_EQ(state().settings.editor_command, "nano");
  EXPECT_FALSE(files().files.contains("chanbox.cfg"));
}

}  // namespace
}  // namespace chanbox::testing
