// Getting a receiver to talk on the first try, through the real program: the serial ports of
// this machine, the speed found against a simulated receiver set to a speed of its own, the
// hint after a transfer at the wrong speed, and the port held against a second program.

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/serial.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "e2e/chanbox_session.h"
#include "e2e/command_run.h"
#include "e2e/private_lock_directory.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_harness.h"
#include "e2e/terminal_harness.h"
#include "platform/serial/uucp_lock.h"

namespace chanbox::e2e {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The serial devices of this machine, found here independently of the program: adapters by
// name, built-in ports by the UART type their driver reports.
std::vector<std::string> MachineSerialDevices() {
  std::vector<std::string> devices;
  DIR* dev = opendir("/dev");
  if (dev == nullptr) return devices;
  while (dirent* entry = readdir(dev)) {
    const std::string name = entry->d_name;
    const std::string path = "/dev/" + name;
    auto numbered = [&](const std::string& prefix) {
      return name.size() > prefix.size() && name.starts_with(prefix) &&
             name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
    };
    if (numbered("ttyUSB") || numbered("ttyACM")) devices.push_back(path);
    if (!numbered("ttyS")) continue;
    int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    serial_struct serial{};
    bool known = fd >= 0 && ioctl(fd, TIOCGSERIAL, &serial) == 0;
    if (fd >= 0) close(fd);
    if (!known) {
      std::ifstream type("/sys/class/tty/" + name + "/type");
      int value = 0;
      known = static_cast<bool>(type >> value);
      serial.type = value;
    }
    if (known && serial.type != PORT_UNKNOWN) devices.push_back(path);
  }
  closedir(dev);
  return devices;
}

TEST(Ports, ListsThisMachinesDevicesAndNamesThemWhenAPortWillNotOpen) {
  ScratchDirectory directory;
  const std::vector<std::string> devices = MachineSerialDevices();
  CommandResult ports = RunChanbox({"ports"}, directory.Path());
  std::string ending = "no serial port found; is the cable plugged in?";
  if (devices.empty()) {
    EXPECT_EQ(ports.exit_status, 1) << Describe(ports);
    EXPECT_TRUE(Contains(ports.err, ending)) << Describe(ports);
  } else {
    EXPECT_EQ(ports.exit_status, 0) << Describe(ports);
    for (const std::string& device : devices) {
      EXPECT_TRUE(Contains(ports.out, "\n" + device + ":") || ports.out.starts_with(device + ":") ||
                  Contains(ports.out, "\n" + device + " (built-in):") ||
                  ports.out.starts_with(device + " (built-in):"))
          << device << "\n"
          << Describe(ports);
    }
    ending = "serial ports here: ";
  }

  // The commands and the menu, asked for a device that is not there, end with what there is.
  const std::string missing = "/dev/chanbox-no-such-port";
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"backup", "m.frq", "--port", missing},
        std::vector<std::string>{"detect", "--port", missing}}) {
    CommandResult result = RunChanbox(command, directory.Path());
    EXPECT_EQ(result.exit_status, 1) << Describe(result);
    EXPECT_TRUE(Contains(
        result.err, "chanbox: Cannot open " + missing + ": No such file or directory; " + ending))
        << Describe(result);
    for (const std::string& device : devices) EXPECT_TRUE(Contains(result.err, device));
  }
  // The menu starts without it and says so below the menu, with what there is.
  VirtualTerminal terminal;
  StartChanbox(terminal, directory, missing);
  ASSERT_TRUE(ShowsMainMenu(terminal));
  std::string sentence_ending = ending;
  sentence_ending[0] = static_cast<char>(std::toupper(sentence_ending[0]));
  EXPECT_TRUE(ShowsSentence(
      terminal, "Cannot open " + missing + ": No such file or directory. " + sentence_ending));
  EXPECT_TRUE(QuitsCleanly(terminal));
}

TEST(SmallTerminal, GetsOneLineSayingWhatToChange) {
  ScratchDirectory directory;
  struct Case {
    int rows, columns;
    const char* line;
  };
  for (const Case& test :
       {Case{24, 80,
             "chanbox needs a terminal of at least 80x25 (this one is 80x24): make the "
             "window one line taller"},
        Case{30, 72,
             "chanbox needs a terminal of at least 80x25 (this one is 72x30): make the "
             "window 8 columns wider"}}) {
    VirtualTerminal terminal(test.rows, test.columns);
    StartChanbox(terminal, directory, "/dev/null");
    std::optional<int> status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1);
    const std::string& output = terminal.Output();
    const size_t at = output.find(test.line);
    EXPECT_NE(at, std::string::npos) << output;
    EXPECT_EQ(output.find("needs a terminal", at + std::string(test.line).size()),
              std::string::npos)
        << "printed once";
    EXPECT_EQ(output.find("chanbox: chanbox"), std::string::npos) << output;
  }
}

class SpeedDetection : public ::testing::Test {
 protected:
  void StartSimulator(const std::vector<std::string>& options) {
    std::vector<std::string> arguments = {kSimulatorBinary, "--log", directory_.PathOf("sim.log")};
    arguments.insert(arguments.end(), options.begin(), options.end());
    simulator_ = std::make_unique<RunningSimulator>(arguments, directory_.Path());
    ASSERT_FALSE(simulator_->DevicePath().empty()) << simulator_->Errors();
  }
  const std::string& Device() const { return simulator_->DevicePath(); }

  ScratchDirectory directory_;
  std::unique_ptr<RunningSimulator> simulator_;
};

TEST_F(SpeedDetection, FindsTheReceiversOwnSpeedAndKeepsItWithSave) {
  StartSimulator({"--baud", "2400"});
  directory_.WriteFile("chanbox.cfg", SettingsFileBytes(9600, "nano"));
  CommandResult detect = RunChanbox({"detect", "--port", Device(), "--save"}, directory_.Path());
  ASSERT_EQ(detect.exit_status, 0) << Describe(detect);
  EXPECT_TRUE(Contains(detect.out,
                       "IC-R7000 answers on " + Device() + " at 2400 bit/s (on 145.0000 MHz FM)"))
      << Describe(detect);
  EXPECT_EQ(directory_.ReadFile("chanbox.cfg"), SettingsFileBytes(2400, "nano"))
      << "the speed changed, the editor kept";
}

TEST_F(SpeedDetection, SaysWhatIsWrongWhenNoSpeedIsAnswered) {
  struct Case {
    const char* fault;
    std::vector<std::string> model;  // the options that choose the receiver, if any
    const char* said;
  };
  for (const Case& test :
       {Case{"--silent-with-echo",
             {},
             "frames are echoed but not answered: is the REMOTE switch on?"},
        Case{"--silent",
             {"--model", "IC-R7000"},
             "nothing answers on @ at 1200, 9600, 300, 2400, 4800 or 19200 bit/s: check that the "
             "receiver is switched on, that its REMOTE switch is on, that it is an IC-R7000 at "
             "CI-V address 08, and the cable"},
        // Without a model, every model's speeds and addresses.
        Case{"--silent",
             {},
             "nothing answers on @ at 1200, 9600, 19200, 600, 300, 4800, 115200, 2400, 57600 or "
             "38400 bit/s: check that the receiver is switched on, that its REMOTE switch is on, "
             "that it is at one of the CI-V addresses tried (08 IC-R7000, 34 IC-R7100, 2A "
             "IC-R9000, 1A IC-R71, 5A IC-R75, 4A IC-R8500 and 96 IC-R8600; another is given with "
             "--model and --address), and the cable"}}) {
    SCOPED_TRACE(test.fault);
    StartSimulator({test.fault});
    std::string said = test.said;
    if (size_t at = said.find('@'); at != std::string::npos) said.replace(at, 1, Device());
    std::vector<std::string> arguments = {"detect", "--port", Device(), "--save"};
    arguments.insert(arguments.end(), test.model.begin(), test.model.end());
    CommandResult detect = RunChanbox(arguments, directory_.Path());
    EXPECT_EQ(detect.exit_status, 1) << Describe(detect);
    EXPECT_TRUE(Contains(detect.out, said)) << Describe(detect);
    EXPECT_TRUE(Contains(detect.err, "nothing was saved")) << Describe(detect);
    EXPECT_FALSE(directory_.Exists("chanbox.cfg"));
  }
}

// A receiver that answers NG to read-frequency is there, at the first speed it answered:
// neither nothing answering nor a REMOTE switch that is off, and no speed to keep.
TEST_F(SpeedDetection, AReceiverThatRefusesToTellItsFrequencyIsSaidToAnswerAndRefuse) {
  StartSimulator({"--ng", "03", "--baud", "2400"});
  CommandResult detect = RunChanbox({"detect", "--port", Device(), "--save"}, directory_.Path());
  EXPECT_EQ(detect.exit_status, 1) << Describe(detect);
  EXPECT_TRUE(Contains(detect.out, Device() +
                                       ": it answers at 2400 bit/s, but refuses to tell its "
                                       "frequency (NG): is it an IC-R7000 at CI-V address 08?\n"))
      << Describe(detect);
  EXPECT_FALSE(Contains(detect.out + detect.err, "nothing answers")) << Describe(detect);
  EXPECT_FALSE(Contains(detect.out + detect.err, "REMOTE switch")) << Describe(detect);
  EXPECT_EQ(detect.err, "chanbox: no receiver answered with its frequency, so nothing was saved\n")
      << Describe(detect);
  EXPECT_FALSE(directory_.Exists("chanbox.cfg"));
}

TEST_F(SpeedDetection, ABackupAtTheWrongSpeedNamesTheSpeedThatAnswers) {
  StartSimulator({"--baud", "1200"});
  CommandResult backup = RunChanbox({"backup", "m.frq", "--port", Device()}, directory_.Path());
  EXPECT_EQ(backup.exit_status, 1) << Describe(backup);
  EXPECT_TRUE(Contains(backup.err, "The receiver does not answer on " + Device() + " at 9600"))
      << Describe(backup);
  EXPECT_TRUE(Contains(backup.err,
                       "chanbox: It answers at 1200 bit/s: keep it with chanbox detect --save (or "
                       "--baud 1200)."))
      << Describe(backup);
  EXPECT_FALSE(directory_.Exists("m.frq"));
}

TEST_F(SpeedDetection, AMenuTransferAtTheWrongSpeedNamesTheSpeedThatAnswers) {
  StartSimulator({"--baud", "1200"});
  VirtualTerminal terminal;
  StartChanbox(terminal, directory_, Device());
  ASSERT_TRUE(ShowsMainMenu(terminal));
  terminal.SendKeys("1");
  // The sentence wraps where the device's name makes it: read as the screen shows it.
  EXPECT_TRUE(ShowsSentence(
      terminal, "It answers at 1200 bit/s: choose 1200 with menu key 8 (or --baud 1200).",
      std::chrono::seconds(20)));
  terminal.SendKeys(" ");
  ASSERT_TRUE(ShowsCentered(terminal, 5, "These memories were not read:"));
  terminal.SendKeys(" ");
  ASSERT_TRUE(ShowsMainMenu(terminal));
  // The port was opened again after the probe: key 8 changes its speed, and then a transfer
  // goes through.
  terminal.SendKeys("8");
  ASSERT_TRUE(ShowsQuestion(terminal, 14, "Select a baud rate"));
  terminal.SendKeys("2\r");
  ASSERT_TRUE(ShowsCentered(terminal, 17, "Baud rate has been reset to 1200"));
  terminal.SendKeys(" ");
  ASSERT_TRUE(ShowsMainMenu(terminal));
  terminal.SendKeys("1");
  ASSERT_TRUE(ShowsCentered(terminal, 5, "Transferring:  Radio Memory --> Buffer"));
  EXPECT_TRUE(ShowsMainMenu(terminal, std::chrono::seconds(20))) << terminal.ScreenDump();
  EXPECT_TRUE(QuitsCleanly(terminal));
}

// What open() gives a second program, as an ordinary user (root passes exclusive mode).
int SecondProgramOpens(const std::string& device) {
  if (geteuid() == 0) chmod(device.c_str(), 0666);
  pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
    int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    _exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SpeedDetection, ThePortIsHeldAgainstOtherProgramsUntilChanboxEnds) {
  StartSimulator({});
  const std::string lock = PrivateLockDirectory() + "/" + LockFileName(Device());
  for (int ending : {0, SIGTERM}) {
    SCOPED_TRACE(ending == 0 ? "quit" : "SIGTERM");
    VirtualTerminal terminal;
    StartChanbox(terminal, directory_, Device());
    ASSERT_TRUE(ShowsMainMenu(terminal));

    std::ifstream lock_file(lock);
    pid_t owner = 0;
    EXPECT_TRUE(lock_file >> owner) << lock;
    EXPECT_EQ(owner, terminal.Pid());
    EXPECT_EQ(SecondProgramOpens(Device()), EBUSY);
    CommandResult second = RunChanbox({"backup", "m.frq", "--port", Device()}, directory_.Path());
    EXPECT_EQ(second.exit_status, 1);
    EXPECT_TRUE(Contains(second.err, "Cannot open " + Device() +
                                         ": it is in use by chanbox (process " +
                                         std::to_string(terminal.Pid()) + ")"))
        << Describe(second);

    if (ending == 0) {
      EXPECT_TRUE(QuitsCleanly(terminal));
    } else {
      terminal.Signal(SIGTERM);
      EXPECT_TRUE(terminal.WaitForExit().has_value());
    }
    EXPECT_FALSE(std::filesystem::exists(lock));
    EXPECT_EQ(SecondProgramOpens(Device()), 0);
  }
}

}  // namespace
}  // namespace chanbox::e2e
