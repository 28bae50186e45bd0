#pragma once
// The programs as another user can start them. A test run as root becomes nobody to meet the
// permissions an ordinary user meets, but the build directory may sit in one that only its
// owner can enter (a clone in `mktemp -d` is mode 0700), where nobody cannot run chanbox.

#include <string>
#include <vector>

namespace chanbox::e2e {

/// `command` (which runs chanbox) run as nobody through setpriv: chanbox and chanbox-sim, which
/// chanbox starts from beside itself, are copied once into a directory anyone may enter.
/// Throws std::runtime_error when they cannot be copied.
std::vector<std::string> AsNobody(std::vector<std::string> command);

}  // namespace chanbox::e2e
