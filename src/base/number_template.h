#pragma once
// Numeric templates ("##. ###.####~#"): runs of '#' with at most one '.' are number fields,
// everything else is printed as it stands. A value too wide for its field prints as "%" and
// the value in the width it needs.

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "base/number_text.h"

namespace chanbox {

/// Fills the fields of `format` with `values` in order. A field of i positions before the point
/// and d after it gives the value rounded to d decimals, right-aligned in i positions (a minus
/// sign takes one); a field ending in '.' prints the point alone. Values of ten million or
/// more, infinities and NaN print as "%" and an exponent form. Output stops at the first field
/// that has no value left; extra values are ignored.
std::string FormatTemplate(std::string_view format, std::span<const double> values);
inline std::string FormatTemplate(std::string_view format, std::initializer_list<double> values) {
  return FormatTemplate(format, std::span<const double>(values.begin(), values.size()));
}

/// A field's value: a number of the program's arithmetic, or an exact one (a frequency's
/// hertz), which is rounded exactly as DecimalText rounds it.
using TemplateValue = std::variant<double, ExactDecimal>;
std::string FormatTemplate(std::string_view format, std::span<const TemplateValue> values);
inline std::string FormatTemplate(std::string_view format,
                                  std::initializer_list<TemplateValue> values) {
  return FormatTemplate(format, std::span<const TemplateValue>(values.begin(), values.size()));
}

}  // namespace chanbox
