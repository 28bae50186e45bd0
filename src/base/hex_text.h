#pragma once
// Bytes as the screens and messages show them in hexadecimal, and as an operator types one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chanbox {

/// Upper-case hexadecimal without leading zeros: 0x08 -> "8", 0x00 -> "0".
std::string HexByte(uint8_t byte);
/// Two upper-case digits and "h", as a CI-V address is written: 0x08 -> "08h".
std::string HexByteWithSuffix(uint8_t byte);
/// One byte typed in hexadecimal, in any of the ways it is written: "34", "0x34", "34h" (any
/// letter case, one digit or two); nullopt for anything else, a value above FF included.
std::optional<uint8_t> ParseHexByte(std::string_view text);

}  // namespace chanbox
