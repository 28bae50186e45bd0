// What detect found, kept for every later run: the per-user settings file that detect --save
// writes and every command reads, chanbox.cfg of the working directory beside it, and the
// simulated receiver of --simulate, which nothing keeps.

#include <gtest/gtest.h>

#include "base/failure.h"
#include "common/user_settings.h"
#include "support/cli_fixture.h"

namespace chanbox::testing {
namespace {

const std::string kUserFile = "/home/operator/.config/chanbox/settings";

class CliKeptSettings : public CliFixture, public ::testing::Test {
 protected:
  CliKeptSettings() { user_settings_path = kUserFile; }
};

TEST_F(CliKeptSettings, DetectSaveKeepsThePortAndSpeedForEveryLaterCommand) {
  ASSERT_EQ(Chanbox({"detect", "--port", "/dev/ttyUSB0", "--save"}), kCliSuccess) << err.str();
  EXPECT_EQ(files.files.at(kUserFile), FormatUserSettings({"/dev/ttyUSB0", 1200}))
      << "1200 is tried first, and the model answers at every speed";
  EXPECT_EQ(files.made_directories.at("/home/operator/.config/chanbox"), 0700u);
  EXPECT_TRUE(Contains(out.str(),
                       "Kept the port /dev/ttyUSB0 and the speed 1200 bit/s in " + kUserFile + "."))
      << out.str();
  EXPECT_FALSE(files.files.contains("chanbox.cfg")) << "none made where there was none";

  // Another directory, no options: the kept port and speed.
  files.current_directory = "/tmp";
  ASSERT_EQ(Chanbox({"backup", "mem.frq"}), kCliSuccess) << err.str();
  EXPECT_EQ(port.device(), "/dev/ttyUSB0");
  EXPECT_EQ(port.baud_rate(), 1200);
  // The command line comes first.
  ASSERT_EQ(Chanbox({"backup", "mem.frq", "-b", "9600", "-p", "/dev/ttyS1"}), kCliSuccess);
  EXPECT_EQ(port.device(), "/dev/ttyS1");
  EXPECT_EQ(port.baud_rate(), 9600);
  EXPECT_EQ(files.files.at(kUserFile), FormatUserSettings({"/dev/ttyUSB0", 1200}))
      << "a command's options are for its run only";
}

TEST_F(CliKeptSettings, DetectSaveChangesTheSpeedOfAChanboxCfgThatWouldComeFirstHere) {
  files.files["chanbox.cfg"] = " 9600         nano\r\n";
  ASSERT_EQ(Chanbox({"detect", "--port", "/dev/ttyUSB0", "--save"}), kCliSuccess) << err.str();
  EXPECT_EQ(files.files.at("chanbox.cfg"), " 1200         nano\r\n") << "the editor kept";
  ASSERT_EQ(Chanbox({"backup", "mem.frq"}), kCliSuccess) << err.str();
  EXPECT_EQ(port.baud_rate(), 1200);
}

// A working directory chanbox may not write is no reason to fail what was found.
TEST_F(CliKeptSettings, AChanboxCfgThatCannotBeWrittenIsSaidAndDetectGoesOn) {
  files.files["chanbox.cfg"] = " 9600         vi\r\n";
  files.write_failures["chanbox.cfg"] = "Permission denied";
  EXPECT_EQ(Chanbox({"detect", "--port", "/dev/ttyUSB0", "--save"}), kCliSuccess) << err.str();
  EXPECT_EQ(files.files.at(kUserFile), FormatUserSettings({"/dev/ttyUSB0", 1200}));
  EXPECT_TRUE(Contains(err.str(), "chanbox: warning: Cannot write chanbox.cfg: Permission denied"))
      << err.str();
}

TEST_F(CliKeptSettings, APerUserFileThatCannotBeWrittenFailsTheSave) {
  files.make_failures["/home/operator/.config"] = "Read-only file system";
  EXPECT_EQ(Chanbox({"detect", "--port", "/dev/ttyUSB0", "--save"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(),
                       "Cannot make /home/operator/.config: Read-only file system; "
                       "nothing was saved"))
      << err.str();
}

TEST_F(CliKeptSettings, AnUntrustedPerUserFileIsSaidAndNotUsed) {
  files.files[kUserFile] = "port=/dev/ttyUSB7\nbaud=300\n";
  files.ownerships[kUserFile] = {65534, "nobody", 0666, kOperatorUser};
  ASSERT_EQ(Chanbox({"backup", "mem.frq", "--quiet"}), kCliSuccess) << err.str();
  EXPECT_EQ(port.device(), "/dev/ttyS0");
  EXPECT_EQ(port.baud_rate(), 9600);
  EXPECT_TRUE(Contains(err.str(), "chanbox: warning: " + kUserFile +
                                      " is owned by nobody and may be written by others: its "
                                      "port and speed are not used."))
      << err.str();
}

TEST_F(CliKeptSettings, APerUserFileThatCannotBeReadStopsTheCommandNamingIt) {
  files.files[kUserFile] = "port=/dev/ttyUSB0\nbaud=fast\n";
  EXPECT_EQ(Chanbox({"backup", "mem.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), kUserFile + " line 2: the speed \"fast\"")) << err.str();
  EXPECT_FALSE(files.files.contains("mem.frq"));
  EXPECT_TRUE(receiver.frames_received.empty()) << "nothing sent";
}

TEST_F(CliKeptSettings, SimulateStartsTheSimulatorAndKeepsNothingOfIt) {
  int started = 0;
  start_simulator = [&] {
    ++started;
    return std::string("/dev/pts/77");
  };
  ASSERT_EQ(Chanbox({"--simulate", "detect", "--save"}), kCliSuccess) << err.str();
  EXPECT_EQ(port.device(), "/dev/pts/77");
  EXPECT_FALSE(files.files.contains(kUserFile));
  EXPECT_TRUE(Contains(err.str(), "the simulated receiver's port and speed are not kept"));
  receiver.SetMemory(1, sim::MHz(145), kModeFm);
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"backup", "m.frq", "--simulate"},
        {"restore", "m.frq", "--simulate", "--yes"},
        {"diff", "m.frq", "radio", "--simulate"}}) {
    started = 0;
    EXPECT_EQ(Chanbox(command), kCliSuccess) << err.str();
    EXPECT_EQ(started, 1);
    EXPECT_EQ(port.device(), "/dev/pts/77");
  }
  // A comparison of two files has no receiver to start.
  started = 0;
  files.files["n.frq"] = files.files.at("m.frq");
  EXPECT_EQ(Chanbox({"diff", "m.frq", "n.frq", "--simulate"}), kCliSuccess) << err.str();
  EXPECT_EQ(started, 0);

  start_simulator = []() -> std::string {
    throw Failure("The simulated receiver did not start: chanbox-sim: no pseudo-terminal");
  };
  EXPECT_EQ(Chanbox({"backup", "x.frq", "--simulate"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "chanbox: The simulated receiver did not start")) << err.str();
  EXPECT_FALSE(files.files.contains("x.frq"));
}

}  // namespace
}  // namespace chanbox::testing
