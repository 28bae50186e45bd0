// What the command line says beside a command's work: each warning once a run, what --quiet
// keeps (errors and warnings) and drops (progress, notes, summaries), and the port detect
// tries when it is given none.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "radio/receiver_description.h"
#include "radio/speed_probe.h"
#include "settings/user_settings.h"
#include "support/cli_fixture.h"

namespace chanbox::testing {
namespace {

size_t Occurrences(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// A line that opens with something to tell, as a raw TCP port does about its speed.
struct NotingPort : sim::SimulatedSerialPort {
  using SimulatedSerialPort::SimulatedSerialPort;
  std::vector<std::string> OpenNotes() const override {
    return {
        "tcp://pi:3001 is a raw TCP port: the line runs at the speed in the server's "
        "configuration"};
  }
};

class CliMessages : public CliFixture, public ::testing::Test {
 protected:
  CliMessages() {
    files.files["wide.csv"] =
        "Location,Name,Frequency,Mode\r\n1,Broadcast,98.500000,WFM\r\n2,Call,145.5,DV\r\n";
  }
};

TEST_F(CliMessages, EachWarningIsSaidOnceARunWhereverTheFileIsRead) {
  receiver.SetMemory(1, sim::Hertz{98'500'000}, kModeFm);
  for (const std::vector<std::string>& command :
       std::vector<std::vector<std::string>>{{"diff", "wide.csv", "wide.csv"},
                                             {"convert", "wide.csv", "wide.frq"},
                                             {"show", "wide.csv"},
                                             {"restore", "wide.csv", "--yes", "--verify"}}) {
    SCOPED_TRACE(command.front());
    Chanbox(command);
    EXPECT_EQ(
        Occurrences(err.str(), "chanbox: warning: wide.csv line 2: mode \"WFM\" read as FM\n"), 1u)
        << err.str();
    EXPECT_EQ(Occurrences(err.str(), "wide.csv line 3: mode \"DV\""), 1u) << err.str();
  }
  // A per-user file not trusted, read for both sides of a comparison with the receiver.
  user_settings_path = "/home/operator/.config/chanbox/settings";
  files.files[*user_settings_path] = "port=/dev/ttyUSB7\n";
  files.ownerships[*user_settings_path] = {65534, "nobody", 0666, kOperatorUser};
  Chanbox({"diff", "radio", "radio"});
  EXPECT_EQ(Occurrences(err.str(), "its port and speed are not used"), 1u) << err.str();
}

TEST_F(CliMessages, QuietKeepsErrorsAndWarningsAndDropsNotesProgressAndSummaries) {
  NotingPort line{receiver};
  ASSERT_EQ(ChanboxOn(line, {"restore", "wide.csv", "--yes", "--quiet"}), kCliSuccess) << err.str();
  EXPECT_EQ(err.str(),
            "chanbox: warning: wide.csv line 2: mode \"WFM\" read as FM\n"
            "chanbox: warning: wide.csv line 3: mode \"DV\" is none of AM, FM, FMN and SSB: read "
            "without a mode\n");
  EXPECT_EQ(out.str(), "");
  // Without --quiet the note is said, once, with the progress.
  ASSERT_EQ(ChanboxOn(line, {"backup", "m.frq"}), kCliSuccess) << err.str();
  EXPECT_EQ(Occurrences(err.str(), "is a raw TCP port"), 1u) << err.str();
  EXPECT_TRUE(Contains(err.str(), "memory 99 (99/99)")) << err.str();
  // An error stays.
  port.FailOpens(1);
  EXPECT_EQ(Chanbox({"backup", "m.frq", "--quiet"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "chanbox: Cannot open /dev/ttyS0")) << err.str();
}

// Without --port, detect tries the port it kept before any other, and then the others there
// are: a receiver moved to another adapter is found too.
TEST_F(CliMessages, DetectTriesTheKeptPortFirstThenEachOther) {
  struct TwoPorts : SerialPortList {
    std::vector<SerialDevice> List() override {
      return {{"/dev/serial/by-id/usb-FTDI-if00", "/dev/ttyUSB3", false, true, "", ""},
              {"/dev/ttyUSB3", "", false, true, "", ""},
              {"/dev/ttyUSB0", "", false, true, "", ""}};
    }
  } listed;
  ports = &listed;
  user_settings_path = "/home/operator/.config/chanbox/settings";
  files.files[*user_settings_path] = FormatUserSettings({"/dev/serial/by-id/usb-FTDI-if00", 1200});
  ASSERT_EQ(Chanbox({"detect"}), kCliSuccess) << err.str();
  EXPECT_EQ(port.device(), "/dev/serial/by-id/usb-FTDI-if00");
  // Each speed of every model, tried once on a port.
  std::vector<const ReceiverDescription*> models;
  for (const ReceiverDescription& model : ReceiverModels()) models.push_back(&model);
  const size_t receiver_speeds = SpeedsOfModels(models).size();
  EXPECT_TRUE(Contains(out.str(), "IC-R7000 answers on /dev/serial/by-id/usb-FTDI-if00 at 1200"))
      << out.str();
  // The kept port does not open: the others are tried, but not the device it leads to.
  port.FailOpens(static_cast<int>(receiver_speeds));
  ASSERT_EQ(Chanbox({"detect"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(err.str(), "Cannot open /dev/serial/by-id/usb-FTDI-if00")) << err.str();
  EXPECT_EQ(port.device(), "/dev/ttyUSB0");
  // None kept: each port there is, as before.
  files.files.erase(*user_settings_path);
  ASSERT_EQ(Chanbox({"detect"}), kCliSuccess) << err.str();
  EXPECT_EQ(port.device(), "/dev/ttyUSB3");
}

}  // namespace
}  // namespace chanbox::testing
