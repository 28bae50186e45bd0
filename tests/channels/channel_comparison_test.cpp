// Which memories two sets of channels differ in: frequency at 100 Hz, mode, in use or not.

#include "channels/channel_comparison.h"

#include <gtest/gtest.h>

#include "support/frequency_literal.h"

namespace chanbox {
namespace {

struct ComparisonCase {
  const char* name;
  Channel first;
  Channel second;
  bool differs;
  bool empty;
  bool frequency;
  bool mode;
};

TEST(CompareChannels, TellsWhatDiffersInOneMemory) {
  const ComparisonCase cases[] = {
      {"same", {145.5_MHz, kModeFm}, {145.5_MHz, kModeFm}, false, false, false, false},
      {"comment only",
       {145.5_MHz, kModeFm, FitComment("a")},
       {145.5_MHz, kModeFm},
       false,
       false,
       false,
       false},
      {"below 100 Hz",
       {145.21249_MHz, kModeFm},
       {145.2125_MHz, kModeFm},
       false,
       false,
       false,
       false},
      {"100 Hz apart", {145.2125_MHz, kModeFm}, {145.2126_MHz, kModeFm}, true, false, true, false},
      {"mode", {145.5_MHz, kModeFm}, {145.5_MHz, kModeFmn}, true, false, false, true},
      {"both", {145.5_MHz, kModeFm}, {145.6_MHz, kModeAm}, true, false, true, true},
      {"first empty", {0.0_MHz, kModeNone}, {145.5_MHz, kModeFm}, true, true, false, false},
      {"second empty", {145.5_MHz, kModeFm}, {0.0_MHz, kModeNone}, true, true, false, false},
      {"both empty, modes apart",
       {0.0_MHz, kModeFm},
       {0.0_MHz, kModeNone},
       false,
       false,
       false,
       false},
  };
  for (const ComparisonCase& test : cases) {
    ChannelBuffer first(kIcR7000.memories);
    ChannelBuffer second(kIcR7000.memories);
    first[42] = test.first;
    second[42] = test.second;
    std::vector<ChannelDifference> differences = CompareChannels(first, second, kIcR7000);
    ASSERT_EQ(differences.size(), test.differs ? 1u : 0u) << test.name;
    if (!test.differs) continue;
    EXPECT_EQ(differences[0].channel, 42) << test.name;
    EXPECT_EQ(differences[0].empty, test.empty) << test.name;
    EXPECT_EQ(differences[0].frequency, test.frequency) << test.name;
    EXPECT_EQ(differences[0].mode, test.mode) << test.name;
    EXPECT_EQ(differences[0].first, test.first) << test.name;
  }
}

TEST(CompareChannels, ListsEveryMemoryInOrderFromFirstToLast) {
  ChannelBuffer first(kIcR7000.memories);
  ChannelBuffer second(kIcR7000.memories);
  first[1] = {118.1_MHz, kModeAm};
  second[50] = {439.05_MHz, kModeFmn};
  first[99] = {145.5_MHz, kModeFm};
  second[99] = {145.5_MHz, kModeSsb};
  std::vector<ChannelDifference> differences = CompareChannels(first, second, kIcR7000);
  ASSERT_EQ(differences.size(), 3u);
  EXPECT_EQ(differences[0].channel, 1);
  EXPECT_EQ(differences[1].channel, 50);
  EXPECT_EQ(differences[2].channel, 99);
}

TEST(CompareChannels, TakesAFilterNotGivenForTheReceiversOwnAndCoversMemoryZero) {
  const ReceiverDescription& r9000 = *FindReceiverModel("IC-R9000");
  const struct {
    FilterCode first;
    FilterCode second;
    bool differs;
  } cases[] = {{0x02, 0x02, false}, {kFilterNone, 0x03, false}, {0x02, 0x03, true}};
  for (const auto& c : cases) {
    ChannelBuffer first(r9000.memories);
    ChannelBuffer second(r9000.memories);
    first[0] = {7.0_MHz, kModeAm, FitComment(""), c.first};
    second[0] = {7.0_MHz, kModeAm, FitComment(""), c.second};
    const std::vector<ChannelDifference> differences = CompareChannels(first, second, r9000);
    ASSERT_EQ(differences.size(), c.differs ? 1u : 0u) << int{c.first} << "/" << int{c.second};
    if (c.differs) {
      EXPECT_EQ(differences[0].channel, 0);
      EXPECT_TRUE(differences[0].mode);
    }
  }
}

}  // namespace
}  // namespace chanbox
