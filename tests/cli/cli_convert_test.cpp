// The convert command on files of the fake file system: both directions, the CSV import's
// warnings, errors and numbering options, and the failures it names.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freqfile/freq_file_format.h"
#include "support/cli_fixture.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

// convert touches no port and asks nothing: the receiver and the answer only stand by.
class CliConvert : public CliFixture, public ::testing::Test {
 protected:
  CliConvert() { answer = false; }
};

TEST_F(CliConvert, GoesBothWaysByTheFileNames) {
  ChannelBuffer buffer(kIcR7000.memories);
  buffer[1] = MakeChannel(118.1_MHz, kModeAm, "Tower");
  buffer[7] = MakeChannel(439.05_MHz, kModeFmn, "70 cm, narrow");
  files.files["mem.frq"] = FormatFrequencyFile(buffer);
  EXPECT_EQ(Chanbox({"convert", "mem.frq", "MEM.CSV"}), kCliSuccess) << err.str();
  EXPECT_TRUE(err.str().empty()) << err.str();
  EXPECT_TRUE(Contains(files.files["MEM.CSV"], "\r\n7,\"70 cm, n\",439.050000,"));
  EXPECT_EQ(Chanbox({"convert", "MEM.CSV", "back.frq"}), kCliSuccess) << err.str();
  EXPECT_EQ(files.files["back.frq"], files.files["mem.frq"]);
  EXPECT_TRUE(Contains(out.str(), "Converted 2 channels from MEM.CSV to back.frq.")) << out.str();
  EXPECT_TRUE(err.str().empty()) << err.str();
  EXPECT_EQ(port.opens(), 0);
}

TEST_F(CliConvert, WarnsAboutModesAndRefusesBadRowsWritingNothing) {
  files.files["dv.csv"] = "Location,Name,Frequency,Mode\r\n1,Call,145.500000,DV\r\n";
  EXPECT_EQ(Chanbox({"convert", "dv.csv", "dv.frq"}), kCliSuccess);
  EXPECT_TRUE(Contains(err.str(), "warning: dv.csv line 2: mode \"DV\"")) << err.str();
  EXPECT_EQ(files.files["dv.frq"], "145.5000\t0\tCall\r\n");

  files.files["bad.csv"] = "Location,Name,Frequency,Mode\r\n0,A,145.5,FM\r\n2,B,x,FM\r\n";
  err.str("");
  EXPECT_EQ(Chanbox({"convert", "bad.csv", "bad.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "bad.csv line 2: Location \"0\"")) << err.str();
  EXPECT_TRUE(Contains(err.str(), "bad.csv line 3: Frequency \"x\"")) << err.str();
  EXPECT_TRUE(Contains(err.str(), "nothing was written to bad.frq")) << err.str();
  EXPECT_FALSE(files.files.contains("bad.frq"));
}

TEST_F(CliConvert, NumbersTheRowsOfACsvAsAsked) {
  // As a handheld's export comes: numbered from 0.
  files.files["ht.csv"] =
      "Location,Name,Frequency,Mode\r\n0,Call,145.500000,FM\r\n1,Rpt,145.600000,FM\r\n";
  EXPECT_EQ(Chanbox({"convert", "ht.csv", "plain.frq"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(),
                       "ht.csv line 2: Location \"0\" is not a channel from 1 to 99; "
                       "give --offset 1"))
      << err.str();
  EXPECT_FALSE(files.files.contains("plain.frq"));

  const std::string expected = "145.5000\tFM\tCall\r\n145.6000\tFM\tRpt\r\n";
  for (const char* option : {"--renumber", "--offset=1"}) {
    SCOPED_TRACE(option);
    err.str("");
    EXPECT_EQ(Chanbox({"convert", "ht.csv", "ht.frq", option}), kCliSuccess) << err.str();
    EXPECT_EQ(files.files["ht.frq"], expected);
  }

  err.str("");
  files.files["mem.frq"] = "145.5000\tFM\r\n";
  EXPECT_EQ(Chanbox({"convert", "mem.frq", "out.csv", "--renumber"}), kCliUsageError);
  EXPECT_TRUE(Contains(err.str(), "a frequency file keeps its channel numbers")) << err.str();
  EXPECT_FALSE(files.files.contains("out.csv"));
}

TEST_F(CliConvert, FailuresAreNamed) {
  files.files["mem.frq"] = "145.5000\tFM\r\n";
  files.write_failures["full.csv"] = "No space left on device";
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  };
  for (const Case& c : {
           Case{{"convert", "mem.frq", "other.frq"}, kCliUsageError, "a .frq and a .csv"},
           Case{{"convert", "mem.txt", "out.csv"}, kCliUsageError, "a .frq and a .csv"},
           Case{{"convert", "none.frq", "out.csv"}, kCliFailure, "cannot read none.frq"},
           Case{{"convert", "mem.frq", "full.csv"},
                kCliFailure,
                "Cannot write full.csv: No space left on device"},
       }) {
    SCOPED_TRACE(c.arguments[1] + " " + c.arguments[2]);
    err.str("");
    EXPECT_EQ(Chanbox(c.arguments), c.status);
    EXPECT_TRUE(Contains(err.str(), c.message)) << err.str();
  }
  EXPECT_TRUE(files.writes.empty());
}

}  // namespace
}  // namespace chanbox::testing
