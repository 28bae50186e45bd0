#include "channels/buffer_operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "radio/receiver_description.h"
#include "support/fakes.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

// Each listed channel gets its frequency and a mode and comment of its own, so that moved or
// emptied channels can be told apart.
ChannelBuffer BufferWith(const std::vector<Frequency>& frequencies) {
  ChannelBuffer buffer(kIcR7000.memories);
  for (size_t i = 0; i < frequencies.size(); ++i) {
    int n = static_cast<int>(i) + 1;
    buffer[n] = Channel{frequencies[i], static_cast<ModeCode>(n % 5),
                        FitComment("channel " + std::to_string(n))};
  }
  return buffer;
}

TEST(ClearChannels, EmptiesOnlyTheRangeGiven) {
  const ChannelBuffer full = BufferWith(std::vector<Frequency>(99, 145.5_MHz));
  struct Case {
    int first, last;
  };
  for (Case c : {Case{80, 99}, Case{1, 99}, Case{42, 42}, Case{5, 4}}) {
    SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last);
    ChannelBuffer buffer = full;
    ClearChannels(buffer, c.first, c.last);
    for (int n = 1; n <= 99; ++n) {
      bool cleared = n >= c.first && n <= c.last;
      EXPECT_EQ(buffer[n], cleared ? Channel{} : full[n]) << "channel " << n;
    }
  }
  EXPECT_EQ(Channel{}.comment, std::string(160, ' '));
}

TEST(SortChannels, GathersUsedChannelsAtTheHighNumbersInAscendingOrder) {
  ChannelBuffer buffer(kIcR7000.memories);
  buffer[3] = Channel{446.0_MHz, kModeFm, FitComment("pmr")};
  buffer[50] = Channel{118.1_MHz, kModeAm, FitComment("tower")};
  buffer[99] = Channel{145.5_MHz, kModeFmn, FitComment("calling")};
  SortChannels(buffer);
  EXPECT_EQ(buffer[97], (Channel{118.1_MHz, kModeAm, FitComment("tower")}));
  EXPECT_EQ(buffer[98], (Channel{145.5_MHz, kModeFmn, FitComment("calling")}));
  EXPECT_EQ(buffer[99], (Channel{446.0_MHz, kModeFm, FitComment("pmr")}));
  for (int n = 1; n <= 96; ++n) EXPECT_EQ(buffer[n], Channel{}) << "channel " << n;
}

TEST(SortChannels, KeepsEqualFrequenciesInOrderAndNegativesBeforeEmpties) {
  ChannelBuffer buffer = BufferWith(
      {145.5_MHz, 0.0_MHz, 100.0_MHz, 145.5_MHz, Frequency::FromHz(-3'000'000), 100.0_MHz});
  const ChannelBuffer before = buffer;
  SortChannels(buffer);
  // One negative, then 94 empty channels (channel 2 and the 93 never used), then the rest.
  EXPECT_EQ(buffer[1], before[5]);
  for (int n = 2; n <= 95; ++n) EXPECT_EQ(buffer[n].frequency, 0.0_MHz) << "channel " << n;
  EXPECT_EQ(buffer[96], before[3]);
  EXPECT_EQ(buffer[97], before[6]);
  EXPECT_EQ(buffer[98], before[1]);
  EXPECT_EQ(buffer[99], before[4]);
  // The empty channel holding a mode and comment moved whole and stays ahead of later empties.
  EXPECT_EQ(buffer[2], before[2]);
}

// Neighbours a single-precision float holds as one value: sorted by their exact hertz.
TEST(SortChannels, OrdersFrequenciesAFloatCannotTellApart) {
  ChannelBuffer buffer = BufferWith({1234.5679_MHz, 1234.56789_MHz, 1234.5003_MHz, 1234.5002_MHz});
  const ChannelBuffer before = buffer;
  SortChannels(buffer);
  EXPECT_EQ(buffer[96], before[4]);
  EXPECT_EQ(buffer[97], before[3]);
  EXPECT_EQ(buffer[98], before[2]);
  EXPECT_EQ(buffer[99], before[1]);
}

TEST(SortChannels, SortsAReversedFullBuffer) {
  std::vector<Frequency> descending;
  for (int n = 1; n <= 99; ++n) descending.push_back(Frequency::FromMHz(1000 - n));
  ChannelBuffer buffer = BufferWith(descending);
  SortChannels(buffer);
  for (int n = 1; n <= 99; ++n) EXPECT_EQ(buffer[n].frequency, Frequency::FromMHz(900 + n)) << n;
}

TEST(RemoveDuplicateChannels, KeepsTheFirstOfEachRunOfEqualFrequencies) {
  struct Case {
    std::vector<Frequency> frequencies;
    std::vector<int> emptied;  // of the listed channels
  };
  const Case cases[] = {
      {{145.0_MHz, 145.0_MHz, 146.0_MHz, 145.0_MHz}, {2}},
      // An emptied channel does not become the comparison value.
      {{145.0_MHz, 145.0_MHz, 0.0_MHz, 0.0_MHz}, {2, 4}},
      // Empty channels holding a mode and comment count as a run of 0 MHz.
      {{0.0_MHz, 0.0_MHz, 0.0_MHz, 145.0_MHz}, {2, 3}},
      {{145.0_MHz, 145.0_MHz, 145.0_MHz, 145.0_MHz}, {2, 3, 4}},
      // Neighbours 100 Hz apart are two frequencies at the receiver: both stay.
      {{145.0_MHz, 145.0001_MHz, 145.0_MHz}, {}},
  };
  for (const Case& c : cases) {
    ChannelBuffer buffer = BufferWith(c.frequencies);
    const ChannelBuffer before = buffer;
    RemoveDuplicateChannels(buffer);
    for (int n = 1; n <= static_cast<int>(c.frequencies.size()); ++n) {
      bool emptied = std::find(c.emptied.begin(), c.emptied.end(), n) != c.emptied.end();
      EXPECT_EQ(buffer[n], emptied ? Channel{} : before[n])
          << "case starting " << c.frequencies[0].MHzText(6) << "/" << c.frequencies[1].MHzText(6)
          << ", channel " << n;
    }
  }
}

// Repeated means the same stored frequency, to the hertz: two values the receiver would hold
// alike are still two channels, each with its own comment.
TEST(RemoveDuplicateChannels, ComparesTheStoredFrequenciesToTheHertz) {
  struct Case {
    const char* what;
    std::vector<Frequency> frequencies;
    std::vector<int> emptied;
  };
  const Case cases[] = {
      // The set-frequency frame drops a fifth decimal below 100 MHz: still two frequencies.
      {"a fifth decimal", {50.12345_MHz, 50.1234_MHz}, {}},
      {"40 Hz apart", {145.5_MHz, 145.50004_MHz}, {}},
      // A channel of 40 Hz is in use (the file writer keeps it so): it is no empty channel.
      {"40 Hz after an empty channel", {0.0_MHz, Frequency::FromHz(40)}, {}},
      {"the same hertz", {145.525_MHz, 145.525_MHz, 145.52500_MHz}, {2, 3}},
      // One single-precision value, two frequencies.
      {"one float", {1234.5679_MHz, 1234.56789_MHz}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelBuffer buffer = BufferWith(c.frequencies);
    const ChannelBuffer before = buffer;
    RemoveDuplicateChannels(buffer);
    for (int n = 1; n <= static_cast<int>(c.frequencies.size()); ++n) {
      bool emptied = std::find(c.emptied.begin(), c.emptied.end(), n) != c.emptied.end();
      EXPECT_EQ(buffer[n], emptied ? Channel{} : before[n]) << "channel " << n;
    }
  }
}

// A marked memory (not read, or a line that is no channel) is no channel of the buffer: S sorts
// the channels into the other memories around it and U passes over it, so that no channel moves
// into or out of it and it is never emptied.
TEST(SortAndRemoveDuplicates, LeaveTheMarkedMemoriesWhereTheyAre) {
  ChannelBuffer buffer = BufferWith({446.0_MHz, 145.0_MHz, 145.0_MHz, 118.0_MHz, 145.0_MHz});
  MemoryMarks marks(kIcR7000.memories);
  marks.Set(2, MemoryMark{});                                      // not read
  marks.Set(98, MemoryMark{MarkKind::kNotChannel, "146,52", ""});  // no channel
  buffer[98] = Channel{146.0_MHz, kModeFm};  // what the tolerant reader made of "146,52"
  const ChannelBuffer before = buffer;
  SortChannels(buffer, marks);
  EXPECT_EQ(buffer[2], before[2]);
  EXPECT_EQ(buffer[98], before[98]);
  // The four channels fill the last unmarked memories in order: 95, 96, 97 and 99.
  EXPECT_EQ(buffer[95], before[4]);
  EXPECT_EQ(buffer[96], before[3]);
  EXPECT_EQ(buffer[97], before[5]);
  EXPECT_EQ(buffer[99], before[1]);
  for (int n : {1, 3, 94}) EXPECT_EQ(buffer[n], Channel{}) << n;

  // 145.0 in 96 and 97, then 146 in the marked 98 and 446 in 99: the repeat goes, the mark
  // stays, and an empty run that a mark interrupts is still one run.
  const ChannelBuffer sorted = buffer;
  RemoveDuplicateChannels(buffer, marks);
  for (int n = 1; n <= 99; ++n) {
    EXPECT_EQ(buffer[n], n == 97 ? Channel{} : sorted[n]) << "channel " << n;
  }
}

TEST(RemoveDuplicateChannels, LeavesEachFrequencyOnceAfterSorting) {
  ChannelBuffer buffer =
      BufferWith({145.0_MHz, 146.0_MHz, 145.0_MHz, 147.0_MHz, 146.0_MHz, 145.0_MHz});
  SortChannels(buffer);
  RemoveDuplicateChannels(buffer);
  std::vector<Frequency> used;
  for (int n = 1; n <= 99; ++n) {
    if (buffer[n].InUse()) used.push_back(buffer[n].frequency);
  }
  EXPECT_EQ(used, (std::vector<Frequency>{145.0_MHz, 146.0_MHz, 147.0_MHz}));
}

TEST(SortChannels, SortsIntoMemoryZeroWhereTheModelHasIt) {
  ChannelBuffer buffer(MemoryNumbers{0, 999});
  buffer[999] = Channel{7.0_MHz, kModeAm};
  buffer[500] = Channel{14.0_MHz, kModeUsb};
  SortChannels(buffer);
  EXPECT_EQ(buffer[998].frequency, 7.0_MHz);
  EXPECT_EQ(buffer[999].frequency, 14.0_MHz);
  RemoveDuplicateChannels(buffer);
  EXPECT_TRUE(buffer[999].InUse());
  buffer[0] = Channel{1.0_MHz, kModeAm};
  SortChannels(buffer);
  EXPECT_EQ(buffer[997].frequency, 1.0_MHz) << "memory 0 is sorted with the others";
  EXPECT_FALSE(buffer[0].InUse());
}

}  // namespace
}  // namespace chanbox
