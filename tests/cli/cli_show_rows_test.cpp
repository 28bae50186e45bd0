// show of a CSV with more rows than the receiver has memories: CHIRP's stock "US CA Railroad
// Channels.csv" has 186, from Location 0. A listener only wants to look.

#include <gtest/gtest.h>

#include <string>

#include "support/cli_fixture.h"

namespace chanbox::testing {
namespace {

// 186 rows in CHIRP's stock layout, Locations 0 to 185, FM and NFM in turn.
std::string RailroadChannels() {
  std::string text =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
      "Mode,TStep,Skip,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\r\n";
  for (int n = 0; n < 186; ++n) {
    const int khz = 159810 + 15 * n;  // 159.810 MHz on, 15 kHz apart
    char frequency[16];
    std::snprintf(frequency, sizeof frequency, "%d.%03d000", khz / 1000, khz % 1000);
    text += std::to_string(n) + ",AAR " + std::to_string(n) + "," + frequency +
            ",,0.000000,,88.5,88.5,023,NN," + (n % 2 == 0 ? "FM" : "NFM") + ",5.00,,,,,,\r\n";
  }
  return text;
}

class CliShowRows : public CliFixture, public ::testing::Test {
 protected:
  CliShowRows() { files.files["US CA Railroad Channels.csv"] = RailroadChannels(); }
};

TEST_F(CliShowRows, ShowPrintsEveryRowAndMarksThoseOutsideTheMemories) {
  ASSERT_EQ(Chanbox({"show", "US CA Railroad Channels.csv"}), kCliSuccess) << err.str();
  const std::string table = out.str();
  EXPECT_EQ(err.str(), "");
  EXPECT_TRUE(
      table.starts_with(" Ch       MHz  Mode                Comment\n"
                        "  0  159.8100  FM    outside 1-99  AAR 0\n"
                        "  1  159.8250  FMN                 AAR 1\n"))
      << table;
  EXPECT_TRUE(Contains(table,
                       "\n 99  161.2950  FMN                 AAR 99\n"
                       "100  161.3100  FM    outside 1-99  AAR 100\n"))
      << table;
  EXPECT_TRUE(Contains(table, "\n185  162.5850  FMN   outside 1-99  AAR 185\n")) << table;
  int marked = 0;
  for (size_t at = table.find("outside 1-99  "); at != std::string::npos;
       at = table.find("outside 1-99  ", at + 1)) {
    ++marked;
  }
  EXPECT_EQ(marked, 87);
  EXPECT_TRUE(Contains(table,
                       "87 of the 186 rows are outside memories 1-99, marked \"outside 1-99\".\n"
                       "Restore does not take this file as it is.\n"
                       "With --offset 1, Locations 0-98 go to memories 1-99 (87 rows left over).\n"
                       "With --renumber, the first 99 rows go to memories 1-99 in file order (87 "
                       "rows left over).\n"
                       "A restore takes at most 99 rows: keep those you want in a file of their "
                       "own.\n"))
      << table;
}

TEST_F(CliShowRows, ShowTakesTheNumberingAndRestoreStillRefusesTheFile) {
  ASSERT_EQ(Chanbox({"show", "US CA Railroad Channels.csv", "--offset", "1"}), kCliSuccess);
  EXPECT_TRUE(Contains(out.str(), "\n  1  159.8100  FM                  AAR 0\n")) << out.str();
  EXPECT_TRUE(Contains(out.str(), "\n186  162.5850  FMN   outside 1-99  AAR 185\n"));
  ASSERT_EQ(Chanbox({"show", "US CA Railroad Channels.csv", "--renumber"}), kCliSuccess);
  EXPECT_TRUE(Contains(out.str(), "\n100  161.2950  FMN   outside 1-99  AAR 99\n")) << out.str();

  EXPECT_EQ(Chanbox({"restore", "US CA Railroad Channels.csv", "--yes"}), kCliFailure);
  EXPECT_TRUE(Contains(err.str(), "line 2: Location \"0\" is not a channel from 1 to 99"))
      << err.str();
  EXPECT_TRUE(receiver.frames_received.empty()) << "nothing sent";
  EXPECT_EQ(Chanbox({"restore", "US CA Railroad Channels.csv", "--yes", "--offset", "1"}),
            kCliFailure);
  EXPECT_TRUE(receiver.frames_received.empty());
}

TEST_F(CliShowRows, AFileThatFitsNeedsNoNote) {
  files.files["ht.csv"] = "Location,Name,Frequency,Mode\r\n1,A,145.500000,FM\r\n";
  ASSERT_EQ(Chanbox({"show", "ht.csv"}), kCliSuccess);
  EXPECT_EQ(out.str(), "Ch       MHz  Mode  Comment\n 1  145.5000  FM    A\n");
}

}  // namespace
}  // namespace chanbox::testing
