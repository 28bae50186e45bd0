#pragma once
// Numbers typed by the operator or read from the program's text files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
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

/// A number kept exactly as a count of its smallest unit: `units` of 10^-`decimals` (145.525
/// MHz in hertz is {145525000, 6}).
struct ExactDecimal {
  int64_t units = 0;
  int decimals = 0;
};
/// The number with exactly `decimals` decimals (more than its own are zeros), rounded to the
/// nearest, a half away from zero: {145525050, 6} with 4 gives "145.5251". A negative number that
/// rounds to zero has no sign.
std::string DecimalText(ExactDecimal number, int decimals);

/// The nearest whole number, a value exactly halfway going to the even neighbour. Values
/// beyond int's range saturate; NaN gives 0.
int RoundHalfEven(double value);

}  // namespace chanbox
