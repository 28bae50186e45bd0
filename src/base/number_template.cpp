#include "base/number_template.h"

#include <cmath>
#include <cstdio>

namespace chanbox {
namespace {

// Beyond this the fixed form is too long to be useful on an 80-column line.
constexpr double kLargestFixedValue = 1e7;

struct Field {
  int before_point = 0;  // positions for the sign and the integer digits
  int decimals = 0;
  bool has_point = false;
};

// Reads a field starting at `pos` (a '#'), advancing `pos` past it.
Field ReadField(std::string_view format, size_t& pos) {
  Field field;
  while (pos < format.size() && format[pos] == '#') {
    ++field.before_point;
    ++pos;
  }
  if (pos < format.size() && format[pos] == '.') {
    field.has_point = true;
    ++pos;
    while (pos < format.size() && format[pos] == '#') {
      ++field.decimals;
      ++pos;
    }
  }
  return field;
}

// The value rounded to `decimals` places in plain fixed notation. printf rounds the exact
// binary value (a float widened to double loses nothing), ties to even.
std::string FixedText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string result = text;
  // A negative value that rounds to zero prints without its sign.
  if (result.front() == '-' && result.find_first_not_of("-0.") == std::string::npos) {
    result.erase(0, 1);
  }
  return result;
}

// Single-precision exponent form: seven significant digits, trailing zeros dropped
// (1.234568E+07, 1E+08); infinities and NaN by name.
std::string ExponentText(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  char text[64];
  std::snprintf(text, sizeof text, "%.6E", value);
  std::string result = text;
  size_t exponent = result.find('E');
  size_t last_digit = result.find_last_not_of('0', exponent - 1);
  if (result[last_digit] == '.') --last_digit;
  return result.erase(last_digit + 1, exponent - last_digit - 1);
}

double ApproximateValue(const TemplateValue& value) {
  if (const double* number = std::get_if<double>(&value)) return *number;
  const ExactDecimal& exact = std::get<ExactDecimal>(value);
  return static_cast<double>(exact.units) / std::pow(10.0, exact.decimals);
}

std::string FormatField(const Field& field, const TemplateValue& value) {
  const double approximate = ApproximateValue(value);
  if (!std::isfinite(approximate) || std::fabs(approximate) >= kLargestFixedValue) {
    return "%" + ExponentText(approximate);
  }
  const ExactDecimal* exact = std::get_if<ExactDecimal>(&value);
  std::string digits =
      exact ? DecimalText(*exact, field.decimals) : FixedText(approximate, field.decimals);
  if (field.has_point && field.decimals == 0) digits += '.';
  size_t point = digits.find('.');
  int needed = static_cast<int>(point == std::string::npos ? digits.size() : point);
  if (needed > field.before_point) return "%" + digits;
  return std::string(field.before_point - needed, ' ') + digits;
}

template <typename Value>
std::string FillTemplate(std::string_view format, std::span<const Value> values) {
  std::string out;
  auto value = values.begin();
  size_t pos = 0;
  while (pos < format.size()) {
    if (format[pos] != '#') {
      out += format[pos++];
      continue;
    }
    if (value == values.end()) break;  // no value left for this field: the line ends here
    Field field = ReadField(format, pos);
    out += FormatField(field, TemplateValue(*value++));
  }
  return out;
}

}  // namespace

std::string FormatTemplate(std::string_view format, std::span<const double> values) {
  return FillTemplate(format, values);
}

std::string FormatTemplate(std::string_view format, std::span<const TemplateValue> values) {
  return FillTemplate(format, values);
}

}  // namespace chanbox
