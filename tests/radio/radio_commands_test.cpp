// The data bytes of the commands: memory numbers, modes, frequencies.

#include "radio/radio_commands.h"

#include <gtest/gtest.h>

#include <tuple>

namespace chanbox {
namespace {

TEST(MemoryNumberByte, IsTheNumberInPackedBcd) {
  const std::vector<std::pair<int, uint8_t>> cases = {{0, 0x00},  {7, 0x07},  {10, 0x10},
                                                      {45, 0x45}, {80, 0x80}, {99, 0x99}};
  for (const auto& [memory, byte] : cases) EXPECT_EQ(MemoryNumberByte(memory), byte) << memory;
}

TEST(EncodeMode, GivesTheModeDataOfEachModeTheReceiverHas) {
  const std::vector<std::pair<ModeCode, Bytes>> cases = {
      {kModeNone, {}},          {kModeAm, {0x02}}, {kModeFm, {0x05}}, {kModeFmn, {0x05, 0x02}},
      {kModeSsb, {0x05, 0x00}}, {5, {}},           {-1, {}},
  };
  for (const auto& [mode, bytes] : cases) EXPECT_EQ(EncodeMode(kIcR7000, mode), bytes) << mode;
}

TEST(DecodeMode, TakesTheFirstByteThenLetsTheSecondOverrideIt) {
  const std::vector<std::tuple<const char*, Bytes, ModeCode>> cases = {
      {"AM", {0x02}, kModeAm},
      {"FM", {0x05}, kModeFm},
      {"FMN", {0x05, 0x02}, kModeFmn},
      {"SSB", {0x05, 0x00}, kModeSsb},
      {"02 00 is SSB too", {0x02, 0x00}, kModeSsb},
      {"unknown", {0x01}, kModeNone},
      {"no data", {}, kModeNone},
      {"a later byte changes nothing", {0x05, 0x01, 0x02}, kModeFm},
      {"a blank memory", {0xFF}, kModeNone},
      {"not BCD after FM", {0x05, 0xFF}, kModeNone},
  };
  for (const auto& [what, data, mode] : cases) EXPECT_EQ(DecodeMode(kIcR7000, data), mode) << what;
}

TEST(DecodeFrequency, GivesFiveDigitPairsABlankMemoryOrNothingForTooFew) {
  const std::vector<std::tuple<const char*, Bytes, std::optional<Frequency>>> cases = {
      {"145.5 MHz", {0x00, 0x00, 0x50, 0x45, 0x01}, Frequency::FromHz(145'500'000)},
      {"to the hertz", {0x78, 0x56, 0x34, 0x12, 0x00}, Frequency::FromHz(12'345'678)},
      {"1296.2 MHz", {0x00, 0x00, 0x20, 0x96, 0x12}, Frequency::FromHz(1'296'200'000)},
      {"bytes after the fifth",
       {0x00, 0x00, 0x50, 0x45, 0x01, 0x99},
       Frequency::FromHz(145'500'000)},
      {"a blank memory", {0xFF}, Frequency()},
      {"a corrupt byte later", {0x00, 0x00, 0x5A, 0x45, 0x01}, Frequency()},
      {"four pairs", {0x00, 0x00, 0x50, 0x45}, std::nullopt},
      {"no data", {}, std::nullopt},
  };
  for (const auto& [what, data, frequency] : cases)
    EXPECT_EQ(DecodeFrequency(data), frequency) << what;
}

}  // namespace
}  // namespace chanbox
