#include "channels/number_template.h"

namespace chanbox {

std::string FormatTemplate(std::string_view format, std::initializer_list<double>) {
  return std::string(format);
}

}  // namespace chanbox
