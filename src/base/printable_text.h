#pragma once
// Text that another program or a file chose (a process name, a device or file name, a comment,
// a CSV field), made safe to print: on a terminal a control character or a stray byte can move
// the cursor, change the title or clear the screen, and a name can be chosen to do just that.

#include <string>
#include <string_view>

namespace chanbox {

/// The character that stands in for what cannot be printed.
inline constexpr char kUnprintableStandIn = '?';

/// True for the control characters: C0 (below U+0020), DEL (U+007F) and C1 (U+0080 to U+009F),
/// which a terminal may take as commands.
constexpr bool IsControlCharacter(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F);
}

/// The text with every control character (TAB and line ends included) and every byte that is
/// not part of a well-formed UTF-8 character replaced by kUnprintableStandIn, one for each;
/// well-formed characters (accents, CJK) stay as they are.
std::string PrintableText(std::string_view text);
/// PrintableText for text of several lines: its line ends ("\n") are kept, and only they.
std::string PrintableLines(std::string_view text);

}  // namespace chanbox
