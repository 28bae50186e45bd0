#include "base/hex_text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace chanbox {
namespace {

TEST(HexByte, IsUpperCaseWithoutLeadingZeros) {
  const std::vector<std::pair<uint8_t, std::string>> cases = {
      {0x00, "0"}, {0x08, "8"}, {0x0A, "A"}, {0x10, "10"}, {0x45, "45"}, {0xFE, "FE"}};
  for (const auto& [byte, text] : cases) {
    EXPECT_EQ(HexByte(byte), text) << int(byte);
    EXPECT_EQ(ParseHexByte(HexByteWithSuffix(byte)), byte) << int(byte);
  }
  EXPECT_EQ(HexByteWithSuffix(0x08), "08h");
  EXPECT_EQ(HexByteWithSuffix(0x2A), "2Ah");
}

TEST(ParseHexByte, TakesTheWaysAByteIsWrittenAndNothingElse) {
  const std::vector<std::pair<std::string, std::optional<uint8_t>>> cases = {
      {"34", 0x34},         {"0x34", 0x34},        {"0X34", 0x34},        {"34h", 0x34},
      {"34H", 0x34},        {"2a", 0x2A},          {"2Ah", 0x2A},         {"8", 0x08},
      {"0x8", 0x08},        {"ff", 0xFF},          {"00", 0x00},          {"", std::nullopt},
      {"0x", std::nullopt}, {"h", std::nullopt},   {"134", std::nullopt}, {"0x134", std::nullopt},
      {"3g", std::nullopt}, {" 34", std::nullopt}, {"34 ", std::nullopt}, {"0x34h", std::nullopt},
      {"-1", std::nullopt}, {"+34", std::nullopt},
  };
  for (const auto& [text, byte] : cases) EXPECT_EQ(ParseHexByte(text), byte) << text;
}

}  // namespace
}  // namespace chanbox
