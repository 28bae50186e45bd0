// show and ports through the command line: the table of a file, and the serial devices with
// who holds them, with what others chose made harmless for the terminal.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freqfile/freq_file_format.h"
#include "seam/serial_port_list.h"
#include "support/cli_fixture.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

class CliShowAndPorts : public CliFixture, public ::testing::Test {};

TEST_F(CliShowAndPorts, ShowPrintsTheTableOrSaysWhyNot) {
  ChannelBuffer buffer(kIcR7000.memories);
  buffer[3] = MakeChannel(145.5_MHz, kModeFm, "Calling");
  files.files["mem.frq"] = FormatFrequencyFile(buffer);
  files.files["empty.frq"] = "";
  EXPECT_EQ(Chanbox({"show", "mem.frq"}), kCliSuccess);
  EXPECT_EQ(out.str(), "Ch       MHz  Mode  Comment\n 3  145.5000  FM    Calling\n");

  out.str("");
  EXPECT_EQ(Chanbox({"show", "empty.frq"}), kCliSuccess);
  EXPECT_EQ(out.str(), "empty.frq holds no channel in use.\n");

  // A comment with C1's CSI (as a character and as a lone byte) and Latin-1 reaches no terminal.
  buffer[3] = MakeChannel(145.5_MHz, kModeFm,
                          "\xC2\x9B"
                          "2J\x9B"
                          "31m caf\xE9");
  files.files["c1.frq"] = FormatFrequencyFile(buffer);
  out.str("");
  EXPECT_EQ(Chanbox({"show", "c1.frq"}), kCliSuccess);
  EXPECT_EQ(out.str(), "Ch       MHz  Mode  Comment\n 3  145.5000  FM    ?2J?31m caf?\n");

  EXPECT_EQ(Chanbox({"show", "none.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "cannot read none.frq: No such file or directory"));
  EXPECT_TRUE(receiver.frames_received.empty());
  EXPECT_EQ(port.opens(), 0);
}

TEST_F(CliShowAndPorts, PortsNamesWhoHoldsEachPortHarmlessly) {
  struct OnePort : SerialPortList {
    std::vector<SerialDevice> List() override {
      return {{"/dev/ttyUSB0", "", false, true, "\x1b]2;owned\x07\x1b[2J (process 42)", ""},
              {"/dev/ttyS0", "", true, false, "",
               "/dev/ttyS0 belongs to root:root with mode 0600, so only root may open it"}};
    }
  } listed;
  ports = &listed;
  EXPECT_EQ(Chanbox({"ports"}), kCliSuccess);
  EXPECT_EQ(out.str(),
            "/dev/ttyUSB0: you may open it, held by ?]2;owned??[2J (process 42)\n"
            "/dev/ttyS0 (built-in): you may not open it (/dev/ttyS0 belongs to root:root with mode "
            "0600, so only root may open it), free\n");
}

}  // namespace
}  // namespace chanbox::testing
