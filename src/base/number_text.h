#pragma once
// Numbers typed by the operator or read from the program's text files.

#include <cstddef>
#include <optional>
#include <string_view>

namespace chanbox {

/// The number at the very start of `text` (no blanks skipped): an optional sign, digits with
/// an optional decimal point (at least one digit in all), and an optional exponent ("e" or "E",
/// an optional sign, digits). Always read with "." as the decimal point, whatever the locale.
/// Returns nullopt when the text does not begin with a number.
struct LeadingNumber {
  double value;
  size_t length;  // the characters taken
};
std::optional<LeadingNumber> ParseLeadingNumber(std::string_view text);

/// The nearest whole number, a value exactly halfway going to the even neighbour. Values
/// beyond int's range saturate; NaN gives 0.
int RoundHalfEven(double value);

}  // namespace chanbox
