/*
 * Reads a record's name field into text and turns a name into the bytes of that field, as one
 * model's NameRules allow. Reading drops the padding at the end and marks bytes that text cannot
 * show. Writing goes through the name one UTF-8 character at a time, gives each one byte, and
 * collects what was cut or replaced beside the bytes. No state is kept between calls.
 */
#include "radio/memory_names.h"

#include "base/ascii_text.h"
#include "base/printable_text.h"
#include "base/utf8_text.h"

namespace chanbox {
namespace {

constexpr bool IsPadding(uint8_t byte) { return byte == 0x20 || byte == 0x00 || byte == 0xFF; }
constexpr bool IsPrintableAscii(uint8_t byte) { return byte >= 0x20 && byte <= 0x7E; }
constexpr bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }
constexpr bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// The next character of `name` from `at`: a well-formed UTF-8 character, or one stray byte.
std::string_view NextCharacter(std::string_view name, size_t at) {
  const size_t length = DecodeUtf8Character(name, at).length;
  // A length of 0 still yields one byte, so the loop in NameToWrite moves on at every pass.
  return name.substr(at, length == 0 ? 1 : length);
}

// What the model writes for `character` at `position`.
char WrittenAs(const NameRules& rules, int position, std::string_view character) {
  if (character.size() != 1) return rules.stand_in;
  const char ch = character[0];
  if (ShowsCharacter(rules, position, ch)) return ch;
  if (ShowsCharacter(rules, position, AsciiUpper(ch))) return AsciiUpper(ch);
  return rules.stand_in;
}

}  // namespace

bool ShowsCharacter(const NameRules& rules, int position, char ch) {
  const uint8_t byte = static_cast<uint8_t>(ch);
  // letters_up_to 0 sets no limit; above 0, later positions refuse letters but may still take
  // digits.
  if (rules.letters_up_to > 0 && position > rules.letters_up_to && IsLetter(ch)) return false;
  switch (rules.characters) {
    case NameCharacters::kCapitalsDigitsSpace:
      return ch == ' ' || IsDigit(ch) || (ch >= 'A' && ch <= 'Z');
    case NameCharacters::kPrintableAscii:
      return IsPrintableAscii(byte);
  }
  return false;
}

NameReading ReadName(std::span<const uint8_t> field) {
  // Only the end is trimmed: 41 00 42 20 FF gives three characters, the 00 between them as
  // kUnprintableStandIn with other_bytes set.
  size_t end = field.size();
  while (end > 0 && IsPadding(field[end - 1])) --end;
  NameReading reading;
  for (size_t n = 0; n < end; ++n) {
    const bool printable = IsPrintableAscii(field[n]);
    reading.text += printable ? static_cast<char>(field[n]) : kUnprintableStandIn;
    reading.other_bytes = reading.other_bytes || !printable;
  }
  return reading;
}

NameWriting NameToWrite(const NameRules& rules, std::string_view name) {
  // Trailing spaces are padding whatever the length: they cut nothing.
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  NameWriting writing;
  int position = 0;
  for (size_t at = 0; at < name.size();) {
    const std::string_view character = NextCharacter(name, at);
    at += character.size();
    if (++position > rules.length) {
      writing.cut = true;
      break;
    }
    const char written = WrittenAs(rules, position, character);
    // A lower-case letter written as its capital counts as replaced; a character that already
    // equals stand_in does not.
    if (character.size() != 1 || written != character[0]) {
      writing.replaced.emplace_back(character);
    }
    writing.bytes.push_back(static_cast<uint8_t>(written));
  }
  // Copied before the padding goes on: "AB CD" cut at three characters keeps its space in bytes
  // but reads "AB" here.
  writing.written.assign(writing.bytes.begin(), writing.bytes.end());
  while (!writing.written.empty() && writing.written.back() == ' ') writing.written.pop_back();
  writing.bytes.resize(static_cast<size_t>(rules.length), rules.pad);
  return writing;
}

}  // namespace chanbox
