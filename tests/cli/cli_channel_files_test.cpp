// Channel files by name for backup, restore, show and diff: CHIRP CSV files read and written
// directly, "-" for standard input and output, --quiet, and diff's lines and exit statuses.

#include "cli/cli_channel_files.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "freqfile/chirp_csv.h"
#include "freqfile/freq_file_format.h"
#include "support/cli_fixture.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

// No terminal to ask on: a restore needs --yes.
class CliChannelFiles : public CliFixture, public ::testing::Test {
 protected:
  void SetUp() override {
    answer = std::nullopt;
    receiver.SetMemory(1, 118.1_sim_MHz, kModeAm);
    receiver.SetMemory(7, 439.05_sim_MHz, kModeFmn);
    on_receiver[1] = {118.1_MHz, kModeAm, FitComment("")};
    on_receiver[7] = {439.05_MHz, kModeFmn, FitComment("")};
  }

  ChannelBuffer on_receiver{kIcR7000.memories};
};

TEST_F(CliChannelFiles, BackupRestoreAndShowTakeCsvFiles) {
  ASSERT_EQ(Chanbox({"backup", "mem.csv"}), kCliSuccess) << err.str();
  EXPECT_EQ(files.files["mem.csv"], FormatChirpCsv(on_receiver).text);

  // As a handheld's export comes, numbered from 0: --offset 1 puts it into memories 1 and 2.
  files.files["ht.csv"] =
      "Location,Name,Frequency,Mode\r\n0,Call,145.500000,FM\r\n1,Rpt,145.600000,FM\r\n";
  EXPECT_EQ(Chanbox({"show", "ht.csv", "--offset", "1"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(out.str(), " 2  145.6000  FM    Rpt")) << out.str();
  files.files["mem.frq"] = "145.5000\tFM\r\n";
  EXPECT_EQ(Chanbox({"show", "mem.frq", "--offset", "1"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(err.str(), "mem.frq is a frequency file, which keeps its channel numbers"))
      << err.str();
  EXPECT_EQ(Chanbox({"restore", "ht.csv", "--yes", "--renumber"}), kCliSuccess) << err.str();
  EXPECT_FALSE(receiver.memory(1).blank);
  EXPECT_EQ(receiver.memory(1).frequency_hz, 145.5_sim_MHz);
  EXPECT_EQ(receiver.memory(2).frequency_hz, 145.6_sim_MHz);
  EXPECT_TRUE(receiver.memory(7).blank);
}

TEST_F(CliChannelFiles, ACsvWithErrorsIsNeitherRestoredNorShown) {
  // (A Location outside 1-99 is no error to show, which lists and marks such rows.)
  files.files["ht.csv"] = "Location,Name,Frequency,Mode\r\nfirst,Call,145.5,FM\r\n";
  for (const char* command : {"restore", "show"}) {
    SCOPED_TRACE(command);
    std::vector<std::string> arguments = {command, "ht.csv"};
    if (arguments[0] == "restore") arguments.push_back("--force");
    EXPECT_EQ(Chanbox(arguments), kCliFailure);
    EXPECT_TRUE(Contains(err.str(), "ht.csv line 2: Location \"first\"")) << err.str();
    EXPECT_TRUE(out.str().empty()) << out.str();
  }
  EXPECT_EQ(port.opens(), 0);
  EXPECT_FALSE(receiver.memory(7).blank);
}

TEST_F(CliChannelFiles, DashIsStandardInputOrOutput) {
  ASSERT_EQ(Chanbox({"backup", "-"}), kCliSuccess) << err.str();
  EXPECT_EQ(files.files["/dev/stdout"], FormatFrequencyFile(on_receiver));
  // The report goes where it does not land in the file.
  EXPECT_TRUE(out.str().empty()) << out.str();
  EXPECT_TRUE(Contains(err.str(), "Saved memories 1 to 99 to -.")) << err.str();

  // Standard input has no name to end in .csv: CHIRP's header tells.
  struct Case {
    const char* content;
    const char* row;
  };
  for (const Case& c : {Case{"118.1000\t1\tTower\r\n", " 1  118.1000  AM    Tower"},
                        Case{"\xEF\xBB\xBFLocation,Name,Frequency,Mode\r\n3,Rpt,145.6,FM\r\n",
                             " 3  145.6000  FM    Rpt"}}) {
    files.files["/dev/stdin"] = c.content;
    EXPECT_EQ(Chanbox({"show", "-"}), kCliSuccess) << err.str();
    EXPECT_TRUE(Contains(out.str(), c.row)) << out.str();
  }
}

TEST_F(CliChannelFiles, QuietLeavesOnlyTheErrors) {
  files.files["same.frq"] = FormatFrequencyFile(on_receiver);
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  for (const Case& c : {Case{{"backup", "mem.frq", "--quiet"}, kCliSuccess},
                        Case{{"restore", "same.frq", "--yes", "-q"}, kCliSuccess},
                        Case{{"diff", "same.frq", "radio", "--quiet"}, kCliSuccess},
                        Case{{"diff", "same.frq", "mem.csv", "--quiet"}, kCliUsageError}}) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    EXPECT_EQ(Chanbox(c.arguments), c.status);
    EXPECT_TRUE(out.str().empty()) << out.str();
    EXPECT_EQ(err.str().empty(), c.status == kCliSuccess) << err.str();
  }
}

TEST_F(CliChannelFiles, DiffNamesEachMemoryThatDiffersAndHow) {
  ChannelBuffer file = on_receiver;
  file[1].comment = FitComment("comments are not compared");
  file[7].mode = kModeFm;
  file[9] = {145.2125_MHz, kModeFm, FitComment("")};
  files.files["a.frq"] = FormatFrequencyFile(file);
  files.files["a.csv"] = FormatChirpCsv(file).text;
  EXPECT_EQ(Chanbox({"diff", "a.frq", "a.csv"}), kCliSuccess) << err.str();
  EXPECT_EQ(out.str(), "a.frq and a.csv hold the same channels.\n");

  EXPECT_EQ(Chanbox({"diff", "a.frq", "radio"}), kCliFailure) << err.str();
  EXPECT_EQ(out.str(),
            "memory 7: 439.0500 MHz FM in a.frq, 439.0500 MHz FMN in radio (mode)\n"
            "memory 9: 145.2125 MHz FM in a.frq, empty in radio (empty)\n"
            "2 memories differ between a.frq and radio.\n");
}

TEST_F(CliChannelFiles, DiffIsTwoWhenASideCannotBeReadInFull) {
  files.files["a.frq"] = FormatFrequencyFile(on_receiver);
  files.files["bad.csv"] = "Location,Frequency,Mode\r\n1,x,FM\r\n";
  files.files["bin.frq"] =
      "118.1\tAM\r\n\x7f"
      "ELF\x02\x01\r\n";
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
    bool receiver_read;  // the files are read first: only the last case reaches the port
  };
  for (const Case& c :
       {Case{{"diff", "a.frq", "none.frq"}, "cannot read none.frq", false},
        Case{{"diff", "bad.csv", "radio"}, "bad.csv line 2: Frequency \"x\"", false},
        Case{{"diff", "radio", "bin.frq"},
             "bin.frq is not a frequency file as chanbox reads",
             false},
        Case{{"diff", "-", "-"}, "standard input (-) can be only one side", false},
        Case{{"diff", "radio", "a.frq"}, "not complete, so nothing was compared", true}}) {
    SCOPED_TRACE(c.message);
    receiver.faults.silence = sim::ReceiverFaults::Silence::kSilent;
    EXPECT_EQ(Chanbox(c.arguments), kCliUsageError);
    EXPECT_TRUE(Contains(err.str(), c.message)) << err.str();
    EXPECT_TRUE(out.str().empty()) << out.str();
    EXPECT_EQ(port.opens() > 0, c.receiver_read);
  }
}

}  // namespace
}  // namespace chanbox::testing
