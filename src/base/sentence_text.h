#pragma once
// Messages built from other messages: a failure's text, ended with its own full stop, becomes
// part of a longer sentence.

#include <string_view>

namespace chanbox {

/// The text without the full stops at its end: "Cannot open /dev/ttyS9: No such file." gives
/// "Cannot open /dev/ttyS9: No such file".
constexpr std::string_view WithoutFinalStops(std::string_view text) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

}  // namespace chanbox
