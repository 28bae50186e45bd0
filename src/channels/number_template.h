#pragma once
// Numeric templates ("##. ###.####~#"): runs of '#' with at most one '.' are number fields,
// everything else is printed as it stands. A value too wide for its field prints as "%" and
// the value in the width it needs.

#include <initializer_list>
#include <string>
#include <string_view>

namespace chanbox {

std::string FormatTemplate(std::string_view format, std::initializer_list<double> values);

}  // namespace chanbox
