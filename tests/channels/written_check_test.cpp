// The read-back comparison after a write: which memories do not hold what was sent.

#include "channels/written_check.h"

#include <gtest/gtest.h>

#include <optional>

#include "support/frequency_literal.h"

namespace chanbox {
namespace {

Channel Ch(Frequency frequency, ModeCode mode) {
  Channel channel;
  channel.frequency = frequency;
  channel.mode = mode;
  return channel;
}

TEST(DifferencesAfterWrite, NamesEachMemoryThatDoesNotHoldWhatWasSent) {
  const struct Case {
    const char* what;
    Channel sent;
    Channel held;
    std::optional<WrittenDifference> difference;
  } cases[] = {
      {"the same", Ch(145.5_MHz, kModeFm), Ch(145.5_MHz, kModeFm), std::nullopt},
      // The frame carries steps of 100 Hz: a fifth decimal never reaches the receiver.
      {"as the frame carried it", Ch(145.50004_MHz, kModeFm), Ch(145.5_MHz, kModeFm), std::nullopt},
      {"one step apart", Ch(145.5_MHz, kModeFm), Ch(145.5001_MHz, kModeFm),
       WrittenDifference::kFrequency},
      {"another frequency", Ch(145.5_MHz, kModeFm), Ch(27.185_MHz, kModeFm),
       WrittenDifference::kFrequency},
      {"another mode", Ch(145.5_MHz, kModeFm), Ch(145.5_MHz, kModeFmn), WrittenDifference::kMode},
      {"both", Ch(145.5_MHz, kModeSsb), Ch(27.185_MHz, kModeAm),
       WrittenDifference::kFrequencyAndMode},
      {"no mode sent keeps the receiver's", Ch(145.5_MHz, kModeNone), Ch(145.5_MHz, kModeAm),
       std::nullopt},
      {"a mode the receiver has none of", Ch(145.5_MHz, 9), Ch(145.5_MHz, kModeAm), std::nullopt},
      {"blank in the receiver", Ch(145.5_MHz, kModeFm), Ch(0.0_MHz, kModeNone),
       WrittenDifference::kBlank},
      {"cleared and blank", Ch(0.0_MHz, kModeNone), Ch(0.0_MHz, kModeNone), std::nullopt},
      {"cleared but in use", Ch(0.0_MHz, kModeNone), Ch(145.5_MHz, kModeFm),
       WrittenDifference::kNotCleared},
      {"below 25 MHz, so cleared, but in use", Ch(20.0_MHz, kModeFm), Ch(20.0_MHz, kModeFm),
       WrittenDifference::kNotCleared},
      {"above 1000 MHz, so left alone and not compared", Ch(1200.0_MHz, kModeFm),
       Ch(430.0_MHz, kModeFm), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelBuffer written(kIcR7000.memories);
    ChannelBuffer read(kIcR7000.memories);
    written[42] = c.sent;
    read[42] = c.held;
    std::vector<MemoryDifference> expected;
    if (c.difference) expected.push_back({42, *c.difference});
    EXPECT_EQ(DifferencesAfterWrite(PlanWrite(written, kIcR7000), written, read, {42}), expected);
  }
}

TEST(DifferencesAfterWrite, LooksOnlyAtTheChannelsItIsGiven) {
  ChannelBuffer written(kIcR7000.memories);
  ChannelBuffer read(kIcR7000.memories);
  written[1] = Ch(145.5_MHz, kModeFm);
  written[2] = Ch(146.5_MHz, kModeFm);
  written[3] = Ch(147.5_MHz, kModeFm);
  read[3] = written[3];
  EXPECT_EQ(DifferencesAfterWrite(PlanWrite(written, kIcR7000), written, read, {2, 3}),
            (std::vector<MemoryDifference>{{2, WrittenDifference::kBlank}}));
}

TEST(DifferencesAfterWrite, ComparesAFilterOnlyWhereOneWasSent) {
  const ReceiverDescription& r9000 = *FindReceiverModel("IC-R9000");
  const struct {
    FilterCode sent;
    FilterCode held;
    bool differs;
  } cases[] = {{0x02, 0x02, false}, {kFilterNone, 0x03, false}, {0x02, 0x03, true}};
  for (const auto& c : cases) {
    ChannelBuffer written(r9000.memories);
    ChannelBuffer read(r9000.memories);
    written[100] = {7.0_MHz, kModeAm, FitComment(""), c.sent};
    read[100] = {7.0_MHz, kModeAm, FitComment(""), c.held};
    std::vector<MemoryDifference> expected;
    if (c.differs) expected.push_back({100, WrittenDifference::kMode});
    EXPECT_EQ(DifferencesAfterWrite(PlanWrite(written, r9000), written, read, {100}), expected)
        << int{c.sent} << "/" << int{c.held};
  }
}

}  // namespace
}  // namespace chanbox
