/*
 * Copies strerror's text into a string, as later calls may overwrite it.
 */
#include "base/failure.h"

#include <cstring>

namespace chanbox {

std::string ErrnoText(int error_number) { return std::strerror(error_number); }

}  // namespace chanbox
