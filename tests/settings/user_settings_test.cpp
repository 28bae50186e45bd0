#include "settings/user_settings.h"

#include <gtest/gtest.h>

#include "base/failure.h"
#include "support/fakes.h"

namespace chanbox::testing {
namespace {

const std::string kPath = "/home/operator/.config/chanbox/settings";

TEST(UserSettingsPath, FollowsTheXdgRulesForTheConfigurationDirectory) {
  using std::nullopt;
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
  const UserSettings settings = ParseUserSettings(
      "\r\n# my receiver\r\n  port = /dev/serial/by-id/usb-FTDI ICOM CT-17 \r\n\tbaud=9600\r\n"
      "baud = 1200\n",
      kPath);
  EXPECT_EQ(settings.port, "/dev/serial/by-id/usb-FTDI ICOM CT-17");
  EXPECT_EQ(settings.baud_rate, 1200) << "the last line given counts";
}

TEST(UserSettingsFile, RefusesALineItCannotTakeNamingTheFileAndTheLine) {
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
      EXPECT_TRUE(what.starts_with(kPath + " ")) << what;
      EXPECT_NE(what.find(c.said), std::string::npos) << what;
      EXPECT_NE(what.find("it was left as it is"), std::string::npos) << what;
    }
  }
}

TEST(UserSettingsFile, IsReadWithABoundAndOnlyWhenTrusted) {
  FakeFileSystem files;
  EXPECT_EQ(ReadUserSettings(files, kPath).settings, UserSettings{}) << "none there";

  files.files[kPath] = "port=/dev/ttyUSB1\nbaud=2400\n";
  UserSettingsReading mine = ReadUserSettings(files, kPath);
  EXPECT_EQ(mine.settings, (UserSettings{"/dev/ttyUSB1", 2400}));
  EXPECT_EQ(mine.distrust, "");

  files.ownerships[kPath] = {0, "root", 0644, kOperatorUser};
  EXPECT_EQ(ReadUserSettings(files, kPath).settings.port, "/dev/ttyUSB1") << "root's is trusted";

  // Someone else may have chosen the device chanbox writes the memories to.
  for (const FileOwnership& ownership :
       {FileOwnership{65534, "nobody", 0644, kOperatorUser},
        FileOwnership{kOperatorUser, "operator", 0666, kOperatorUser},
        FileOwnership{kOperatorUser, "operator", 0664, kOperatorUser}}) {
    files.ownerships[kPath] = ownership;
    UserSettingsReading other = ReadUserSettings(files, kPath);
    EXPECT_EQ(other.settings, UserSettings{}) << ownership.mode;
    EXPECT_NE(other.distrust.find(kPath + " "), std::string::npos) << other.distrust;
    EXPECT_NE(other.distrust.find("its port and speed are not used"), std::string::npos);
    EXPECT_NE(other.distrust.find("chmod go-w " + kPath), std::string::npos);
  }
  files.ownerships.erase(kPath);

  files.files[kPath] = std::string(kMaxUserSettingsBytes + 1, '#');
  EXPECT_THROW(ReadUserSettings(files, kPath), Failure);
  files.files[kPath] = "port=/dev/ttyUSB1\n";
  files.not_regular[kPath] = "it is a FIFO (a named pipe), not a regular file";
  EXPECT_THROW(ReadUserSettings(files, kPath), Failure) << "found, so never waited on";
  files.not_regular.clear();
  files.files.erase(kPath);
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

// Others who may write the directory may put a file of their own in the file's place.
TEST(UserSettingsFile, IsNotUsedFromADirectoryOthersMayWrite) {
  const std::string directory = "/home/operator/.config/chanbox";
  FakeFileSystem files;
  files.files[kPath] = "port=/dev/ttyUSB1\nbaud=2400\n";
  for (const FileOwnership& ownership : {FileOwnership{kOperatorUser, "operator", 0777, 1000},
                                         FileOwnership{65534, "nobody", 0755, kOperatorUser}}) {
    files.ownerships[directory] = ownership;
    UserSettingsReading reading = ReadUserSettings(files, kPath);
    EXPECT_EQ(reading.settings, UserSettings{}) << ownership.mode;
    EXPECT_TRUE(reading.distrust.starts_with(kPath + ": the directory it is in "))
        << reading.distrust;
    EXPECT_NE(reading.distrust.find("chmod go-w " + directory), std::string::npos);
    try {
      SaveUserSettings(files, kPath, {"/dev/ttyUSB0", 1200});
      ADD_FAILURE() << "saved into " << ownership.owner_name << "'s directory";
    } catch (const Failure& failure) {
      EXPECT_TRUE(std::string(failure.what()).starts_with("Cannot keep settings in " + directory))
          << failure.what();
    }
    EXPECT_EQ(files.files.at(kPath), "port=/dev/ttyUSB1\nbaud=2400\n");
  }
  files.ownerships[directory] = {0, "root", 0755, kOperatorUser};
  EXPECT_EQ(ReadUserSettings(files, kPath).settings.port, "/dev/ttyUSB1") << "root's is trusted";
}

TEST(UserSettingsFile, AnUpdateChangesItsOwnLinesInPlaceAndKeepsTheUsers) {
  const std::string header = FormatUserSettings({});
  // The port and speed apart, not as UserSettings: GCC 12 warns falsely about an optional
  // member of an aggregate in a table.
  const struct {
    const char* what;
    std::string content;
    const char* port;
    int baud;  // 0: none
    std::string updated;
  } cases[] = {
      {"comments and blank lines stay", "# my shack\n\nport=/dev/ttyUSB1\n# slow cable\nbaud=300\n",
       "/dev/ttyUSB0", 1200, "# my shack\n\nport=/dev/ttyUSB0\n# slow cable\nbaud=1200\n"},
      {"CR LF lines stay so", "# a\r\n  port = /dev/x \r\nbaud=300\r\n", "/dev/y", 9600,
       "# a\r\nport=/dev/y\r\nbaud=9600\r\n"},
      {"a later line of a name goes", "baud=300\nport=/dev/a\nbaud=2400\n", "/dev/b", 1200,
       "baud=1200\nport=/dev/b\n"},
      {"a missing setting is added", "# only a comment", "/dev/b", 1200,
       "# only a comment\nport=/dev/b\nbaud=1200\n"},
      {"no speed over raw TCP", "port=/dev/a\n# speed\nbaud=300\n", "tcp://pi:3002", 0,
       "port=tcp://pi:3002\n# speed\n"},
      {"a value that was wrong is replaced", "port=/dev/a\nbaud=fast\n", "/dev/a", 1200,
       "port=/dev/a\nbaud=1200\n"},
      {"the file written fresh", header, "/dev/a", 1200, FormatUserSettings({"/dev/a", 1200})},
  };
  for (const auto& c : cases) {
    UserSettings settings;
    settings.port = c.port;
    if (c.baud != 0) settings.baud_rate = c.baud;
    EXPECT_EQ(UpdatedUserSettings(c.content, settings), c.updated) << c.what;
    EXPECT_EQ(ParseUserSettings(c.updated, kPath), settings) << c.what;
  }
}

// Another receiver's model and address beside the port and speed, up to 115200 bit/s; a save
// for the IC-R7000 at its own address leaves no model line behind.
TEST(UserSettingsFile, KeepsAnotherReceiversModelAndAddress) {
  UserSettings r7100{"/dev/ttyUSB0", 115200};
  r7100.model = "IC-R7100";
  r7100.address = 0x36;
  EXPECT_EQ(FormatUserSettings(r7100),
            FormatUserSettings({"/dev/ttyUSB0", 115200}) + "model=IC-R7100\naddress=36h\n");
  EXPECT_EQ(ParseUserSettings(FormatUserSettings(r7100), kPath), r7100);
  EXPECT_EQ(ParseUserSettings("address = 0x36\n", kPath).address, 0x36);
  const std::string kept = "# mine\nmodel=IC-R7100\nport=/dev/a\naddress=36h\nbaud=1200\n";
  EXPECT_EQ(UpdatedUserSettings(kept, UserSettings{"/dev/a", 1200}),
            "# mine\nport=/dev/a\nbaud=1200\n");
  EXPECT_EQ(UpdatedUserSettings("# mine\nport=/dev/a\n", r7100),
            "# mine\nport=/dev/ttyUSB0\nbaud=115200\nmodel=IC-R7100\naddress=36h\n");
  for (const char* content : {"baud=230400\n", "address=136\n", "address=\n", "model=\n",
                              "model=IC\x1b[2J\n"}) {
    EXPECT_THROW(ParseUserSettings(content, kPath), Failure) << content;
  }
}

TEST(UserSettingsFile, ASaveKeepsWhatTheFileHeldOrLeavesItAsItIs) {
  FakeFileSystem files;
  files.files[kPath] = "# the CT-17 on the desk\nport=/dev/ttyUSB1\nbaud=fast\n";
  SaveUserSettings(files, kPath, {"/dev/ttyUSB0", 1200});
  EXPECT_EQ(files.files.at(kPath), "# the CT-17 on the desk\nport=/dev/ttyUSB0\nbaud=1200\n");

  // What the file cannot be made to hold without losing a line of the user's, or cannot be
  // read whole, stops the save and stays as it was.
  const struct {
    const char* what;
    std::string content;
    std::string why;  // not_regular's
    std::string said;
  } refused[] = {
      {"a line of another setting", "port=/dev/a\ncolour=red\n", "", "line 2: \"colour\""},
      {"too long", std::string(kMaxUserSettingsBytes + 1, '#'), "", "is longer than the"},
      {"a FIFO", "", "it is a FIFO (a named pipe), not a regular file",
       "Cannot read " + kPath + ": it is a FIFO"},
  };
  for (const auto& c : refused) {
    files.files[kPath] = c.content;
    files.not_regular.clear();
    if (!c.why.empty()) files.not_regular[kPath] = c.why;
    files.writes.clear();
    try {
      SaveUserSettings(files, kPath, {"/dev/ttyUSB0", 1200});
      ADD_FAILURE() << c.what << ": saved";
    } catch (const Failure& failure) {
      EXPECT_NE(std::string(failure.what()).find(c.said), std::string::npos)
          << c.what << ": " << failure.what();
    }
    EXPECT_TRUE(files.writes.empty()) << c.what;
    EXPECT_EQ(files.files.at(kPath), c.content) << c.what;
  }
}

TEST(UserSettingsFile, IsSavedWithItsDirectoryMadePrivate) {
  FakeFileSystem files;
  SaveUserSettings(files, kPath, {"/dev/ttyUSB0", 1200});
  EXPECT_EQ(files.made_directories.at("/home/operator/.config/chanbox"), 0700u);
  EXPECT_EQ(files.files.at(kPath), FormatUserSettings({"/dev/ttyUSB0", 1200}));

  FakeFileSystem unmakeable;
  unmakeable.make_failures["/home/operator/.config"] = "Permission denied";
  EXPECT_THROW(SaveUserSettings(unmakeable, kPath, {"/dev/ttyUSB0", 1200}), Failure);
  EXPECT_FALSE(unmakeable.files.contains(kPath));
}

}  // namespace
}  // namespace chanbox::testing
