#include "base/hex_text.h"

namespace chanbox {
namespace {

constexpr char kDigits[] = "0123456789ABCDEF";

std::optional<int> HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return std::nullopt;
}

}  // namespace

std::string HexByte(uint8_t byte) {
  std::string text;
  if (byte >= 0x10) text += kDigits[byte >> 4];
  text += kDigits[byte & 0x0F];
  return text;
}

std::string HexByteWithSuffix(uint8_t byte) {
  return std::string{kDigits[byte >> 4], kDigits[byte & 0x0F], 'h'};
}

std::optional<uint8_t> ParseHexByte(std::string_view text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
  } else if (text.ends_with('h') || text.ends_with('H')) {
    text.remove_suffix(1);
  }
  if (text.empty() || text.size() > 2) return std::nullopt;
  int value = 0;
  for (char ch : text) {
    const std::optional<int> digit = HexDigit(ch);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  return static_cast<uint8_t>(value);
}

}  // namespace chanbox
