// What the command-line tools do with files that are not what they should be: lines that are no
// channels, inputs longer than chanbox reads, and targets a save cannot go to.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "builtin_memories.h"
#include "cli/cli_commands.h"
#include "freqfile/chirp_csv.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CliFiles : public ::testing::Test {
 protected:
  int Run(const std::vector<std::string>& arguments) {
    CliParse parse = ParseCliArguments(arguments);
    EXPECT_TRUE(parse.request) << parse.error;
    if (!parse.request) return -1;
    CliContext context{files, port, commands, clock, out, err, false, nullptr};
    return RunCliRequest(*parse.request, context);
  }

  sim::ReceiverModel receiver;
  sim::SimulatedSerialPort port{receiver};
  testing::FakeFileSystem files;
  testing::FakeCommandRunner commands;
  testing::FakeClock clock;
  std::ostringstream out;
  std::ostringstream err;
};

const std::string kMixedFile = "145.5000\tFM\tCalling\r\nabc FM\r\n\r\n146.0000\tAM\r\n";

TEST_F(CliFiles, ShowWarnsAboutLinesThatAreNoChannelAndShowsTheRest) {
  files.files["mem.frq"] = kMixedFile;
  EXPECT_EQ(Run({"show", "mem.frq"}), kCliSuccess);
  EXPECT_EQ(err.str(),
            "chanbox: warning: mem.frq line 2: not a channel: its first field is not a number\n");
  EXPECT_TRUE(Contains(out.str(), " 1  145.5000  FM    Calling\n")) << out.str();
  EXPECT_TRUE(Contains(out.str(), " 4  146.0000  AM")) << out.str();
}

TEST_F(CliFiles, ShowAndConvertNameTheLineWhereTheyStoppedReading) {
  std::string long_line = "146 AM " + std::string(kMaxFrequencyLineBytes, 'x');
  files.files["long.frq"] = "145.5 FM\r\n" + long_line + "\r\n147 FM\r\n";
  std::string many;
  for (int n = 1; n <= 120; ++n) many += "145.5 FM\r\n";
  files.files["many.frq"] = many;
  files.files["long.csv"] = "kept\r\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* warning;
  } cases[] = {
      {{"show", "long.frq"}, kCliSuccess,
       "warning: long.frq line 2: the line is longer than 4096 bytes"},
      // A conversion would lose the channels after the line: nothing is written.
      {{"convert", "long.frq", "long.csv"}, kCliFailure,
       "warning: long.frq line 2: the line is longer"},
      {{"show", "many.frq"}, kCliSuccess,
       "warning: many.frq line 100: a frequency file holds 99 channels"},
  };
  for (const auto& c : cases) {
    err.str("");
    EXPECT_EQ(Run(c.arguments), c.status) << c.arguments[1];
    EXPECT_TRUE(Contains(err.str(), c.warning)) << err.str();
  }
  EXPECT_EQ(files.files["long.csv"], "kept\r\n") << "the output is left as it was";
}

TEST_F(CliFiles, ConvertOfACsvLongerThanItReadsWritesNothingAndNamesTheLine) {
  std::string csv = std::string(kChirpCsvHeader) + "\r\n";
  while (csv.size() <= kMaxCsvBytes) csv += "1,,145.500000,,,,,,,,,,FM\r\n";
  files.files["big.csv"] = csv;
  int complete_lines = 0;
  for (size_t at = 0; at + 1 < kMaxCsvBytes; ++at) complete_lines += csv[at] == '\r';
  EXPECT_EQ(Run({"convert", "big.csv", "big.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "chanbox: big.csv line " + std::to_string(complete_lines + 1) +
                                      ": the file is longer than the 256 KiB"))
      << err.str();
  EXPECT_TRUE(Contains(err.str(), "nothing was written to big.frq")) << err.str();
  EXPECT_FALSE(files.files.contains("big.frq"));
}

TEST_F(CliFiles, RestoreRefusesAFileThatIsNoFrequencyFileUnlessForced) {
  sim::LoadBuiltInMemories(receiver);
  const sim::ReceiverModel before = receiver;
  files.files["mixed.frq"] = kMixedFile;
  files.files["long.frq"] = "145.5 FM\r\n" + std::string(2 * kMaxFrequencyLineBytes, '\0');
  files.files["chirp.frq"] = std::string(kChirpCsvHeader) + "\r\n1,,145.5,,,,,,,,,,FM\r\n";
  const struct {
    const char* file;
    const char* line;
  } cases[] = {
      {"mixed.frq", "mixed.frq line 2: not a channel"},
      {"long.frq", "long.frq line 2: the line is longer than 4096 bytes"},
      {"chirp.frq", "chirp.frq line 1: not a channel"},
  };
  for (const auto& c : cases) {
    err.str("");
    EXPECT_EQ(Run({"restore", c.file, "--yes"}), kCliFailure) << c.file;
    EXPECT_TRUE(Contains(err.str(), c.line)) << err.str();
    EXPECT_TRUE(Contains(err.str(), "nothing was sent to the receiver; give --force")) << err.str();
  }
  EXPECT_TRUE(receiver.frames_received.empty());
  EXPECT_EQ(port.opens(), 0);

  err.str("");
  EXPECT_EQ(Run({"restore", "mixed.frq", "--yes", "--force"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(err.str(), "warning: mixed.frq line 2: not a channel")) << err.str();
  EXPECT_FALSE(receiver.memory(1).blank);
  EXPECT_TRUE(receiver.memory(2).blank);
  EXPECT_FALSE(before.memory(2).blank) << "the receiver held memory 2 before";
}

TEST_F(CliFiles, BackupToATargetThatCannotBeWrittenStopsBeforeTheTransfer) {
  files.refused_targets["dir.frq"] = "Is a directory";
  EXPECT_EQ(Run({"backup", "dir.frq"}), kCliFailure);
  EXPECT_EQ(err.str(),
            "chanbox: cannot write dir.frq: Is a directory; nothing was read from the "
            "receiver.\n");
  EXPECT_EQ(port.opens(), 0);
  EXPECT_TRUE(files.writes.empty());
}

TEST_F(CliFiles, ConvertToATargetThatCannotBeWrittenSaysWhy) {
  files.files["mem.frq"] = "145.5000\tFM\r\n";
  files.refused_targets["sock.csv"] = "it is a socket, not a file";
  EXPECT_EQ(Run({"convert", "mem.frq", "sock.csv"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "Cannot write sock.csv: it is a socket, not a file"))
      << err.str();
}

}  // namespace
}  // namespace chanbox
