#pragma once
// The end-to-end tests' own configuration directory: every program the tests start finds its
// per-user settings there (through XDG_CONFIG_HOME, set for the whole test program), never in
// the home of whoever runs the tests, and each test starts with it empty, so that what one
// test's detect --save kept is no other test's port.

#include <optional>
#include <string>

namespace chanbox::e2e {

/// The directory, made at the start of the test program and removed at its end.
const std::string& PrivateConfigDirectory();
/// The per-user settings file chanbox keeps there.
std::string PrivateUserSettingsFile();
/// What the file holds now; nullopt when there is none.
std::optional<std::string> KeptSettings();
/// The file as detect --save and key 8 write it for the port and speed.
std::string KeptSettingsBytes(const std::string& port, std::optional<int> baud_rate);

}  // namespace chanbox::e2e
