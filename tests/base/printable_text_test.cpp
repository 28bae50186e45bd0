// What a terminal is given of a text someone else chose: no control character, no stray byte.

#include "base/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace chanbox {
namespace {

TEST(PrintableText, ReplacesEveryControlCharacterAndStrayByteAndKeepsCharacters) {
  const struct {
    std::string text, printed;
  } cases[] = {
      {"minicom", "minicom"},
      {"Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xBB",
       "Z\xC3\xBCrich \xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xBB"},
      // A name that sets the window title and clears the screen: ESC ] 2 ; ... BEL ESC [ 2 J.
      {"\x1b]2;owned\x07\x1b[2J", "?]2;owned??[2J"},
      {std::string("a\0b", 3), "a?b"},
      {"tab\there\r\n", "tab?here??"},
      {"del\x7f", "del?"},
      {"\xC2\x9B"
       "2J",
       "?2J"},                                         // C1 CSI as a well-formed character
      {"\xC2\x85 \xC2\x9F \xC2\xA0", "? ? \xC2\xA0"},  // NEL and APC go, a no-break space stays
      {"\x9B"
       "2J",
       "?2J"},                  // a lone C1 byte, no UTF-8 at all
      {"caf\xE9", "caf?"},      // Latin-1
      {"\xE2\x82", "??"},       // a character cut short
      {"\xC0\xAF", "??"},       // an overlong "/"
      {"\xED\xA0\x80", "???"},  // a surrogate
  };
  for (const auto& test : cases) {
    EXPECT_EQ(PrintableText(test.text), test.printed) << test.text;
  }
}

TEST(PrintableLines, KeepsOnlyTheLineEnds) {
  EXPECT_EQ(PrintableLines("one\x1b[2J\ntwo\rfake\n\nthree\x9b"), "one?[2J\ntwo?fake\n\nthree?");
  EXPECT_EQ(PrintableLines(""), "");
  EXPECT_EQ(PrintableLines("\n"), "\n");
}

TEST(IsControlCharacter, CoversC0DelAndC1Only) {
  for (char32_t code : {U'\0', U'\t', U'\x1b', U'\x1f', U'\x7f', U'\x80', U'\x9b', U'\x9f'}) {
    EXPECT_TRUE(IsControlCharacter(code)) << static_cast<int>(code);
  }
  for (char32_t code : {U' ', U'~', U'\xa0', U'\xe9', U'\u20ac'}) {
    EXPECT_FALSE(IsControlCharacter(code)) << static_cast<int>(code);
  }
}

}  // namespace
}  // namespace chanbox
