#pragma once
// The screen's cells hold code points; the tests compare UTF-8 text with them.

#include <cstdint>
#include <string>
#include <string_view>

namespace chanbox::e2e {

/// One code point as UTF-8.
std::string EncodeUtf8(uint32_t code);
/// The characters in `utf8`: every byte that is not a continuation byte starts one.
int CountCharacters(std::string_view utf8);

}  // namespace chanbox::e2e
