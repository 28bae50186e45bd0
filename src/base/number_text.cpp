#include "base/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace chanbox {
namespace {

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

size_t SkipDigits(std::string_view text, size_t at) {
  while (at < text.size() && IsDigit(text[at])) ++at;
  return at;
}

}  // namespace

std::optional<LeadingNumber> ParseLeadingNumber(std::string_view text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  const size_t mantissa_start = at;
  at = SkipDigits(text, at);
  size_t digits = at - mantissa_start;
  if (at < text.size() && text[at] == '.') {
    size_t after_point = SkipDigits(text, at + 1);
    digits += after_point - (at + 1);
    at = after_point;
  }
  if (digits == 0) return std::nullopt;
  // An exponent counts only when it has digits: "2e" is the number 2 followed by "e".
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t exponent = at + 1;
    if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
    size_t exponent_end = SkipDigits(text, exponent);
    if (exponent_end > exponent) at = exponent_end;
  }
  // from_chars takes no '+' and ignores the locale, which is what a file format needs.
  std::string_view number = text.substr(mantissa_start, at - mantissa_start);
  double value = 0;
  auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // Too large is infinity; too small to represent is zero.
    bool huge = number.find_first_of("eE") == std::string_view::npos ||
                number[number.find_first_of("eE") + 1] != '-';
    value = huge ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (error != std::errc() || end != number.data() + number.size()) {
    return std::nullopt;
  }
  return LeadingNumber{negative ? -value : value, at};
}

std::string DecimalText(ExactDecimal number, int decimals) {
  if (decimals < 0) decimals = 0;
  if (decimals > number.decimals) {
    // More decimals than the number has: they are zeros.
    std::string text = DecimalText(number, number.decimals);
    return text + (number.decimals == 0 ? "." : "") + std::string(decimals - number.decimals, '0');
  }
  int64_t unit = 1;
  for (int n = decimals; n < number.decimals; ++n) unit *= 10;
  // Worked on the magnitude, so that the halves of negative numbers round as those of positive.
  const bool negative = number.units < 0;
  const uint64_t magnitude =
      negative ? 0 - static_cast<uint64_t>(number.units) : static_cast<uint64_t>(number.units);
  uint64_t kept = magnitude / unit;
  if ((magnitude % unit) * 2 >= static_cast<uint64_t>(unit)) ++kept;
  uint64_t scale = 1;
  for (int n = 0; n < decimals; ++n) scale *= 10;
  std::string text = std::to_string(kept / scale);
  if (decimals > 0) {
    std::string fraction = std::to_string(kept % scale);
    text += "." + std::string(decimals - fraction.size(), '0') + fraction;
  }
  return negative && kept != 0 ? "-" + text : text;
}

int RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  // nearbyint rounds in the default mode, to nearest with halves to even.
  double rounded = std::nearbyint(value);
  if (rounded <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  if (rounded >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(rounded);
}

}  // namespace chanbox
