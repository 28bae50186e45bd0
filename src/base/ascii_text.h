#pragma once
// Letter case of ASCII text: the program's files, names and answers are compared and shown
// case by case in ASCII only, whatever the locale, and bytes beyond ASCII are left as they are.

#include <string>
#include <string_view>

namespace chanbox {

constexpr char AsciiUpper(char ch) {
  return ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 'a' + 'A') : ch;
}
constexpr char AsciiLower(char ch) {
  return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

inline std::string AsciiUpper(std::string_view text) {
  std::string upper(text);
  for (char& ch : upper) ch = AsciiUpper(ch);
  return upper;
}

inline std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower) ch = AsciiLower(ch);
  return lower;
}

/// True when the two texts differ at most in the case of ASCII letters.
constexpr bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

}  // namespace chanbox
