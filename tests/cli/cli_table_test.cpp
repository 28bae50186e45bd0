#include "cli/cli_table.h"

#include <gtest/gtest.h>

#include "freqfile/freq_file_format.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

Channel MakeChannel(Frequency frequency, ModeCode mode, std::string_view comment = "") {
  return Channel{frequency, mode, FitComment(comment)};
}

TEST(ChannelTable, AlignsTheChannelsInUse) {
  ChannelBuffer buffer(kFrequencyFileMemories);
  buffer[1] = MakeChannel(118.1_MHz, kModeAm, "Tower");
  buffer[2] = MakeChannel(0.0_MHz, kModeFm, "empty, not shown");
  buffer[9] = MakeChannel(50.1_MHz, kModeFmn);
  buffer[12] = MakeChannel(145.525_MHz, kModeSsb, "  two\tparts  ");
  buffer[80] = MakeChannel(145.5_MHz, kModeNone, "no mode");
  buffer[98] = MakeChannel(1296.0_MHz, 7, "23 cm");
  EXPECT_EQ(ChannelTable(buffer),
            "Ch        MHz  Mode  Comment\n"
            " 1   118.1000  AM    Tower\n"
            " 9    50.1000  FMN\n"
            "12   145.5250  SSB     two parts\n"
            "80   145.5000  none  no mode\n"
            "98  1296.0000  7     23 cm\n");
}

// A frequency with more decimals than a frequency file keeps is shown in full (not as the 25 MHz
// limit it lies below, nor as 0 for 10 Hz), and the points still line up.
TEST(ChannelTable, ShowsEveryDecimalAFrequencyHasAtItsPoint) {
  ChannelBuffer buffer(kFrequencyFileMemories);
  buffer[1] = MakeChannel(24.99995_MHz, kModeFm, "just below");
  buffer[2] = MakeChannel(Frequency::FromHz(10), kModeAm, "ten hertz");
  buffer[3] = MakeChannel(1296.2_MHz, kModeFm);
  EXPECT_EQ(ChannelTable(buffer),
            "Ch         MHz  Mode  Comment\n"
            " 1    24.99995  FM    just below\n"
            " 2     0.00001  AM    ten hertz\n"
            " 3  1296.2000   FM\n");
}

TEST(ChannelTable, IsEmptyWithoutAChannelInUse) {
  ChannelBuffer buffer(kFrequencyFileMemories);
  buffer[5] = MakeChannel(Frequency::FromHz(-1'000'000), kModeFm, "negative is not in use");
  EXPECT_EQ(ChannelTable(buffer), "");
}

TEST(ChannelTable, CommentsCannotSendCommandsToTheTerminal) {
  EXPECT_EQ(PrintableComment(FitComment("\x1B]0;title\x07 red \x1B[31m\x7F")),
            "?]0;title? red ?[31m?");
  // C1's CSI, as a character and as a lone byte, and a byte that is no UTF-8.
  EXPECT_EQ(PrintableComment(FitComment("\xC2\x9B"
                                        "2J \x9B"
                                        "31m caf\xE9")),
            "?2J ?31m caf?");
  EXPECT_EQ(PrintableComment(FitComment("Z\xC3\xBCrich \xE6\x9D\xB1")),
            "Z\xC3\xBCrich \xE6\x9D\xB1");
}

}  // namespace
}  // namespace chanbox
