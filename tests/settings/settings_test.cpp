#include "settings/settings.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace chanbox::testing {
namespace {

const std::string kDefaultFile = " 9600         vi\r\n";

TEST(FormatSettingsFile, WritesSignSpeedPaddingToColumn15EditorAndCrLf) {
  const struct {
    Settings settings;
    std::string bytes;
  } cases[] = {
      {{9600, "vi"}, kDefaultFile},
      {{300, "notepad"}, " 300          notepad\r\n"},
      {{1200, "nano -w"}, " 1200         nano -w\r\n"},
      {{-1200, "x"}, "-1200         x\r\n"},
      {{-32768, "vi"}, "-32768        vi\r\n"},
      {{0, ""}, " 0            \r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatSettingsFile(c.settings), c.bytes) << c.settings.baud_rate;
  }
  EXPECT_EQ(kDefaultFile.size(), 18u);
}

TEST(ParseSettingsFile, ReadsTheTwoFieldsByTheFilesRules) {
  const struct {
    const char* content;
    Settings settings;
  } cases[] = {
      {" 9600         vi\r\n", {9600, "vi"}},
      {" 300          notepad\r\n", {300, "notepad"}},
      {" 4800         vi\r\n", {4800, "vi"}},  // used as written, not checked
      {" 9600\r\n\r\n", {9600, ""}},
      {" 9600\r\n", {9600, ""}},
      {" 9600   ", {9600, ""}},
      {" 9600,vim\r\n", {9600, "vim"}},
      {"   9600   ,   nano -w   \r\n", {9600, "nano -w"}},
      {" 9600         nano,-w\r\n", {9600, "nano"}},
      {" 9600         \"quoted, with comma\"\r\n", {9600, "quoted, with comma"}},
      {" 9600         \"vi -n\r\n", {9600, "vi -n"}},
      {" 9600         vi", {9600, "vi"}},
      {" 9600         vi\n", {9600, "vi"}},  // a line end from an editor of this system
      {"9600.5 vi\r\n", {9600, "vi"}},
      {"2.6e3 vi\r\n", {2600, "vi"}},
      {"-300 vi\r\n", {-300, "vi"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseSettingsFile(c.content), c.settings) << c.content;
  }
}

TEST(ParseSettingsFile, ReadsBackWhatTheProgramWrites) {
  // An empty editor command comes from a hand-edited file; a later speed change writes it
  // back, and the next start must still read the file.
  for (const Settings& settings : {Settings{9600, "vi"}, Settings{1200, ""}, Settings{-5, "x y"}}) {
    EXPECT_EQ(ParseSettingsFile(FormatSettingsFile(settings)), settings) << settings.editor_command;
  }
}

TEST(ParseSettingsFile, RefusesContentWithoutASpeedAndAnEditorNamingTheFile) {
  const struct {
    const char* content;
    const char* message;
  } cases[] = {
      {"", "chanbox.cfg is empty: expected a speed and an editor command"},
      {"   \r\n", "chanbox.cfg is empty: expected a speed and an editor command"},
      // Speeds are plain numbers (115200 fits); one no int holds is out of range.
      {" 4294967296   vi\r\n", "chanbox.cfg: the speed 4294967296 is out of range"},
      {"-4294967296 vi\r\n", "chanbox.cfg: the speed -4294967296 is out of range"},
      {"abc vi\r\n", "chanbox.cfg: the speed \"abc\" is not a number"},
      {",vi\r\n", "chanbox.cfg: the speed \"\" is not a number"},
      {"\x01\x02\xff\x7f vi", "chanbox.cfg: the speed \"????\" is not a number"},
      {"99999999999999999999999 vi",
       "chanbox.cfg: the speed 99999999999999999999... is out of range"},
  };
  for (const auto& c : cases) {
    try {
      ParseSettingsFile(c.content);
      ADD_FAILURE() << "accepted: " << c.content;
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()), c.message);
    }
  }
}

// Speeds are plain numbers up to the fastest chanbox sets a line to.
TEST(ParseUsableSettings, TakesEverySpeedALineTakesUpTo115200) {
  for (int speed : {300, 1200, 38400, 57600, 115200}) {
    EXPECT_EQ(ParseUsableSettings(FormatSettingsFile({speed, "vi"})).baud_rate, speed);
  }
  for (const auto& [speed, why] : std::vector<std::pair<int, std::string>>{
           {230400, "faster than the 115200 bit/s"}, {12345, "no serial port takes it"}}) {
    try {
      ParseUsableSettings(FormatSettingsFile({speed, "vi"}));
      ADD_FAILURE() << speed;
    } catch (const Failure& failure) {
      EXPECT_NE(std::string(failure.what()).find(why), std::string::npos) << failure.what();
    }
  }
}

class SettingsTest : public ::testing::Test {
 protected:
  FakeFileSystem& files() { return program_.fakes.files; }
  ProgramState& state() { return program_.state; }

  TestProgram program_;
};

TEST_F(SettingsTest, LoadSettingsWritesTheDefaultsWhenThereIsNoFile) {
  state().settings = LoadSettings(state().io.files, state().settings);
  EXPECT_EQ(files().files.at("chanbox.cfg"), kDefaultFile);
  EXPECT_EQ(state().settings, (Settings{9600, "vi"}));
}

TEST_F(SettingsTest, LoadSettingsUsesTheFilesValues) {
  files().files["chanbox.cfg"] = " 1200         nano -w\r\n";
  state().settings = LoadSettings(state().io.files, state().settings);
  EXPECT_EQ(state().settings, (Settings{1200, "nano -w"}));
  EXPECT_TRUE(files().writes.empty());
}

TEST(EditorCommandRefusal, RefusesAFileSomeoneElseOwnsOrMayWrite) {
  constexpr uint32_t kUser = 1000;
  const std::string mend =
      ": its editor command is not run. Make it yours and not writable by others: chown $USER "
      "chanbox.cfg; chmod go-w chanbox.cfg";
  const struct {
    FileOwnership ownership;
    std::string refusal;
  } cases[] = {
      {{kUser, "operator", 0644, kUser}, ""},
      {{kUser, "operator", 0600, kUser}, ""},
      {{0, "root", 0644, kUser}, ""},  // root's file: root could do anything anyway
      {{0, "root", 0644, 0}, ""},
      {{65534, "nobody", 0644, kUser}, "chanbox.cfg is owned by nobody" + mend},
      {{65534, "nobody", 0644, 0}, "chanbox.cfg is owned by nobody" + mend},
      {{kUser, "operator", 0664, kUser}, "chanbox.cfg may be written by others" + mend},
      {{kUser, "operator", 0646, kUser}, "chanbox.cfg may be written by others" + mend},
      {{0, "root", 0666, 0}, "chanbox.cfg may be written by others" + mend},
      {{65534, "nobody", 0666, 0},
       "chanbox.cfg is owned by nobody and may be written by others" + mend},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(EditorCommandRefusal(test.ownership), test.refusal)
        << test.ownership.owner_name << " " << std::oct << test.ownership.mode;
  }
}

TEST_F(SettingsTest, AnUntrustedFileGivesItsSpeedButRefusesItsEditorCommand) {
  files().files["chanbox.cfg"] = " 1200         touch ~/owned; true\r\n";
  files().ownerships["chanbox.cfg"] = {65534, "nobody", 0666, kOperatorUser};
  LoadedSettings loaded = LoadSettingsFile(state().io.files, state().settings);
  EXPECT_EQ(loaded.settings, (Settings{1200, "touch ~/owned; true"}));
  EXPECT_TRUE(loaded.editor_refusal.starts_with(
      "chanbox.cfg is owned by nobody and may be written by others: its editor command is not run"))
      << loaded.editor_refusal;
  files().ownerships.clear();
  EXPECT_EQ(LoadSettingsFile(state().io.files, state().settings).editor_refusal, "");
  files().files.erase("chanbox.cfg");
  EXPECT_EQ(LoadSettingsFile(state().io.files, state().settings).editor_refusal, "")
      << "the file made afresh is the operator's";
}

TEST_F(SettingsTest, LoadSettingsFailsOnAFileThatOpensButCannotBeRead) {
  files().files["chanbox.cfg"] = kDefaultFile;
  files().read_failures["chanbox.cfg"] = "Input/output error";
  EXPECT_THROW(LoadSettings(state().io.files, state().settings), Failure);
  files().read_failures.clear();
  files().files["chanbox.cfg"] = "";
  EXPECT_THROW(LoadSettings(state().io.files, state().settings), Failure);
  EXPECT_EQ(files().files.at("chanbox.cfg"), "") << "a file it cannot read is not replaced";
}

TEST_F(SettingsTest, LoadSettingsRefusesASpeedNoSerialPortTakesAndKeepsTheFile) {
  const struct {
    std::string content;
    std::string speed;
  } cases[] = {
      {" 0            vi\r\n", "0"},     {" 12345        vi\r\n", "12345"},
      {"-9600         vi\r\n", "-9600"}, {" 1201         vi\r\n", "1201"},
      {" 32767        vi\r\n", "32767"},
  };
  for (const auto& c : cases) {
    files().files["chanbox.cfg"] = c.content;
    try {
      state().settings = LoadSettings(state().io.files, state().settings);
      ADD_FAILURE() << "accepted: " << c.content;
    } catch (const Failure& failure) {
      EXPECT_EQ(std::string(failure.what()),
                "chanbox.cfg holds the speed " + c.speed +
                    " bit/s, which chanbox cannot use: no serial port takes it. Write 300, 1200, "
                    "2400 or 9600 there, or remove the file to start at 9600");
    }
    EXPECT_EQ(files().files.at("chanbox.cfg"), c.content);
    EXPECT_TRUE(files().writes.empty()) << c.content;
  }
  for (int speed : {50, 300, 1200, 2400, 4800, 9600, 19200}) {
    files().files["chanbox.cfg"] = FormatSettingsFile({static_cast<int16_t>(speed), "vi"});
    EXPECT_NO_THROW(state().settings = LoadSettings(state().io.files, state().settings)) << speed;
    EXPECT_EQ(state().settings.baud_rate, speed);
  }
}

TEST_F(SettingsTest, LoadSettingsStopsOnAFileThatIsThereButCannotBeReadAndLeavesItAlone) {
  const struct {
    const char* what;
    std::string why;  // of the open failure, or "" for a file that is too long
    std::string message;
  } cases[] = {
      {"unreadable", "Permission denied",
       "Cannot read chanbox.cfg: Permission denied; it was left as it is"},
      {"link to nothing", "it is a symbolic link to gone.cfg, which does not exist",
       "Cannot read chanbox.cfg: it is a symbolic link to gone.cfg, which does not exist"},
      {"endless", "", "chanbox.cfg is no settings file: its line is longer than 4096 bytes"},
      // Found, not named: a FIFO would wait for a writer for ever.
      {"FIFO", "it is a FIFO (a named pipe), not a regular file",
       "Cannot read chanbox.cfg: it is a FIFO (a named pipe), not a regular file; it was left"},
  };
  for (const auto& c : cases) {
    files().open_failures.clear();
    files().not_regular.clear();
    files().files.erase("chanbox.cfg");
    if (c.why.empty()) {
      files().files["chanbox.cfg"] = std::string(kMaxSettingsFileBytes + 1, '\0');
    } else if (std::string(c.what) == "FIFO") {
      files().files["chanbox.cfg"] = " 1200         nano\r\n";
      files().not_regular["chanbox.cfg"] = c.why;
    } else {
      files().open_failures["chanbox.cfg"] = c.why;
    }
    try {
      state().settings = LoadSettings(state().io.files, state().settings);
      ADD_FAILURE() << c.what << ": no failure";
    } catch (const Failure& failure) {
      EXPECT_NE(std::string(failure.what()).find(c.message), std::string::npos)
          << c.what << ": " << failure.what();
    }
    EXPECT_TRUE(files().writes.empty()) << c.what;
  }
}

TEST_F(SettingsTest, ALongFileWhoseLineEndsWithinTheBoundIsRead) {
  files().files["chanbox.cfg"] = " 1200         nano\r\n" + std::string(kMaxSettingsFileBytes, 'x');
  state().settings = LoadSettings(state().io.files, state().settings);
  EXPECT_EQ(state().settings, (Settings{1200, "nano"}));
}

TEST(SettingsWithSpeed, ChangesTheSpeedAndKeepsEveryOtherByte) {
  const struct {
    std::string content;
    int speed;
    std::string changed;
  } cases[] = {
      {" 9600         nano\r\n", 1200, " 1200         nano\r\n"},
      {" 9600         nano\r\n", 300, " 300          nano\r\n"},
      {" 300          vi\r\n", 19200, " 19200        vi\r\n"},
      // Whatever the file holds besides the speed stays: a quoted editor with its comma, a
      // second line, a hand-written layout.
      {" 9600         \"ed -p,\"\r\nnotes\r\n", 1200, " 1200         \"ed -p,\"\r\nnotes\r\n"},
      {"9600,nano\n", 1200, "1200,nano\n"},
      {"  2400 emacs -nw", 9600, "  9600 emacs -nw"},
      {"-9600 vi", 1200, "1200  vi"},
      {" 1200", 9600, " 9600"},
      {" 1200 vi", 19200, " 19200 vi"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SettingsWithSpeed(c.content, c.speed), c.changed) << c.content;
    EXPECT_EQ(ParseSettingsFile(c.changed).baud_rate, c.speed) << c.changed;
    EXPECT_EQ(ParseSettingsFile(c.changed).editor_command,
              ParseSettingsFile(c.content).editor_command);
  }
  EXPECT_THROW(SettingsWithSpeed("fast vi\r\n", 1200), Failure) << "no settings file";
}

TEST(EditorCommandFromAnswer, TrimsBlanksAndRefusesWhatTheFileCannotKeep) {
  const struct {
    const char* answer;
    const char* command;
    const char* refusal;
  } cases[] = {
      {"vi", "vi", ""},
      {" \t emacs -nw \t", "emacs -nw", ""},
      {"   ", "", ""},
      {"nano,-w", "", kEditorCommaRefused},
      {"a \"quoted\" b", "a \"quoted\" b", ""},
      {"\"quoted\"", "", kEditorCommandRefused},
      {"vi\r\nx", "", kEditorCommandRefused},
  };
  for (const auto& c : cases) {
    EditorCommandAnswer answer = EditorCommandFromAnswer(c.answer);
    EXPECT_EQ(answer.command, c.command) << c.answer;
    EXPECT_EQ(answer.refusal, c.refusal) << c.answer;
  }
}

}  // namespace
}  // namespace chanbox::testing
