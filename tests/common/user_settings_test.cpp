/*
 * Checks the per-user file that keeps the receiver's port and speed: where it lies, how its text
 * is written and parsed, and how it is read and saved through a fake file system. Reading has
 * three kinds of result. A missing file gives empty settings, a distrusted one gives empty
 * settings with the reason in distrust, and one that cannot be opened, is too long or does not
 * parse throws a Failure. The path is passed in by the caller and also serves to name the file in
 * messages.
 */
#include "common/user_settings.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/fakes.h"

namespace chanbox::testing {
namespace {

const std::string kPath = "/home/operator/.config/chanbox/settings";

TEST(UserSettingsPath, FollowsTheXdgRulesForTheConfigurationDirectory) {
  using std::nullopt;
  // An absolute XDG_CONFIG_HOME wins and needs no HOME. A slash at the end of either is not
  // doubled, so "/srv/conf" and "/srv/conf/" give the same path and "/" gives "/chanbox/settings".
  // With no absolute directory at all there is no path, and the caller gets nullopt.
  const struct {
    std::optional<std::string_view> xdg;
    std::optional<std::string_view> home;
    std::optional<std::string> path;
  } cases[] = {
      {nullopt, "/home/operator", "/home/operator/.config/chanbox/settings"},
      {nullopt, "/home/operator/", "/home/operator/.config/chanbox/settings"},
      {"/srv/conf", "/home/operator", "/srv/conf/chanbox/settings"},
      {"/srv/conf/", nullopt, "/srv/conf/chanbox/settings"},
      // A relative XDG_CONFIG_HOME is to be ignored; so is a relative HOME.
      {"conf", "/home/operator", "/home/operator/.config/chanbox/settings"},
      {"conf", "home", nullopt},
      {nullopt, nullopt, nullopt},
      {"/", nullopt, "/chanbox/settings"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UserSettingsPath(c.xdg, c.home), c.path)
        << c.xdg.value_or("(unset)") << " " << c.home.value_or("(unset)");
  }
  EXPECT_EQ(UserSettingsDirectoryOf(kPath), "/home/operator/.config/chanbox");
}

TEST(UserSettingsFile, ReadsBackWhatItWrites) {
  // The ports include colons and brackets, which must come back unchanged. A value that is absent
  // must come back absent; since the parser refuses "baud=" and "port=" without a value, its line
  // has to be left out.
  for (const UserSettings& settings :
       {UserSettings{"/dev/ttyUSB0", 1200}, UserSettings{"rfc2217://shack-pi:3001", 9600},
        UserSettings{"tcp://[::1]:3002", std::nullopt}, UserSettings{}}) {
    const std::string content = FormatUserSettings(settings);
    EXPECT_TRUE(content.starts_with("# chanbox:")) << content;
    EXPECT_EQ(ParseUserSettings(content, kPath), settings) << content;
  }
  EXPECT_EQ(FormatUserSettings({"/dev/ttyUSB0", 1200}),
            "# chanbox: the receiver's port and speed, kept by detect --save and menu key 8\n"
            "port=/dev/ttyUSB0\nbaud=1200\n");
}

TEST(UserSettingsFile, ReadsAHandEditedFile) {
  // Empty lines and lines starting with "#" are skipped, a line may end in CR LF or LF, and blanks
  // around the key and the value are dropped. The blanks inside the device name belong to it and
  // stay.
  const UserSettings settings = ParseUserSettings(
      "\r\n# my receiver\r\n  port = /dev/serial/by-id/usb-FTDI ICOM CT-17 \r\n\tbaud=9600\r\n"
      "baud = 1200\n",
      kPath);
  EXPECT_EQ(settings.port, "/dev/serial/by-id/usb-FTDI ICOM CT-17");
  EXPECT_EQ(settings.baud_rate, 1200) << "the last line given counts";
}

TEST(UserSettingsFile, RefusesALineItCannotTakeNamingTheFileAndTheLine) {
  // Lines are counted from 1. 12345 is a number but no serial speed, so it is refused like "fast".
  // The escape byte and \xff are shown as "?", so a message printed on a terminal cannot carry out
  // the sequence that clears the screen.
  const struct {
    const char* content;
    const char* said;
  } cases[] = {
      {"port=/dev/ttyUSB0\nspeed=1200\n", "line 2: \"speed\" is no setting chanbox knows"},
      {"/dev/ttyUSB0\n", "line 1: \"/dev/ttyUSB0\" is no setting (port=DEVICE or baud=N)"},
      {"baud=fast\n", "line 1: the speed \"fast\" is none a serial port takes"},
      {"baud=12345\n", "line 1: the speed \"12345\" is none"},
      {"baud=0\n", "the speed \"0\""},
      {"baud=-1200\n", "the speed \"-1200\""},
      {"baud=\n", "the speed \"\""},
      {"port=\n", "line 1: the port \"\" is no device name"},
      {"port=/dev/tty\x1b[2J\n", "the port \"/dev/tty?[2J\" is no device name"},
      {"port=/dev/\xff\n", "the port \"/dev/?\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    try {
      ParseUserSettings(c.content, kPath);
      ADD_FAILURE() << "taken";
    } catch (const Failure& failure) {
      const std::string what = failure.what();
      // The message begins with the full path, so the user knows which file to mend.
      EXPECT_TRUE(what.starts_with(kPath + " ")) << what;
      EXPECT_NE(what.find(c.said), std::string::npos) << what;
      EXPECT_NE(what.find("it was left as it is"), std::string::npos) << what;
    }
  }
}

TEST(UserSettingsFile, IsReadWithABoundAndOnlyWhenTrusted) {
  // One file system is taken through the states in turn, so the order of the steps matters: each
  // builds on what the previous one left.
  FakeFileSystem files;
  EXPECT_EQ(ReadUserSettings(files, kPath).settings, UserSettings{}) << "none there";

  files.files[kPath] = "port=/dev/ttyUSB1\nbaud=2400\n";
  UserSettingsReading mine = ReadUserSettings(files, kPath);
  EXPECT_EQ(mine.settings, (UserSettings{"/dev/ttyUSB1", 2400}));
  // An empty distrust means the settings may be used.
  EXPECT_EQ(mine.distrust, "");

  files.ownerships[kPath] = {0, "root", 0644, kOperatorUser};
  EXPECT_EQ(ReadUserSettings(files, kPath).settings.port, "/dev/ttyUSB1") << "root's is trusted";

  // Someone else may have chosen the device chanbox writes the memories to.
  for (const FileOwnership& ownership :
       {FileOwnership{65534, "nobody", 0644, kOperatorUser},
        FileOwnership{kOperatorUser, "operator", 0666, kOperatorUser},
        FileOwnership{kOperatorUser, "operator", 0664, kOperatorUser}}) {
    // The content stays valid throughout, so the empty settings come from the ownership: first a
    // foreign owner, then a file that everyone may write, then one that the group may write.
    files.ownerships[kPath] = ownership;
    UserSettingsReading other = ReadUserSettings(files, kPath);
    EXPECT_EQ(other.settings, UserSettings{}) << ownership.mode;
    EXPECT_NE(other.distrust.find(kPath + " "), std::string::npos) << other.distrust;
    EXPECT_NE(other.distrust.find("its port and speed are not used"), std::string::npos);
    EXPECT_NE(other.distrust.find("chmod go-w " + kPath), std::string::npos);
  }
  // Back to the default ownership, so that the failures below have no other cause than size and
  // opening.
  files.ownerships.erase(kPath);

  // A line of "#" is a comment the parser would skip, which leaves the length, one byte over the
  // bound, as the reason to fail.
  files.files[kPath] = std::string(kMaxUserSettingsBytes + 1, '#');
  EXPECT_THROW(ReadUserSettings(files, kPath), Failure);
  files.files.erase(kPath);
  // A file that may not be opened is reported, not treated as if there were none.
  files.open_failures[kPath] = "Permission denied";
  try {
    ReadUserSettings(files, kPath);
    ADD_FAILURE() << "read";
  } catch (const Failure& failure) {
    EXPECT_TRUE(
        std::string(failure.what()).starts_with("Cannot read " + kPath + ": Permission denied"))
        << failure.what();
  }
}

TEST(UserSettingsFile, IsSavedWithItsDirectoryMadePrivate) {
  FakeFileSystem files;
  SaveUserSettings(files, kPath, {"/dev/ttyUSB0", 1200});
  // 0700 gives access to the owner alone.
  EXPECT_EQ(files.made_directories.at("/home/operator/.config/chanbox"), 0700u);
  EXPECT_EQ(files.files.at(kPath), FormatUserSettings({"/dev/ttyUSB0", 1200}));

  FakeFileSystem unmakeable;
  // The failure is set one level above the file's own directory, so it is met while the missing
  // parents are being made.
  unmakeable.make_failures["/home/operator/.config"] = "Permission denied";
  EXPECT_THROW(SaveUserSettings(unmakeable, kPath, {"/dev/ttyUSB0", 1200}), Failure);
  // The directory comes first: when it cannot be made, no file is written.
  EXPECT_FALSE(unmakeable.files.contains(kPath));
}

}  // namespace
}  // namespace chanbox::testing
