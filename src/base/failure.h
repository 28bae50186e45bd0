#pragma once
// Failures that an operation reports to the operator. The text is shown as it stands, so it
// names what failed and why ("Cannot write chanbox.cfg: No space left on device").

#include <stdexcept>
#include <string>

namespace chanbox {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Text for errno, as strerror gives it.
std::string ErrnoText(int error_number);

}  // namespace chanbox
