#pragma once
// The end-to-end tests' own lock directory: chanbox takes its lock files there (through
// CHANBOX_LOCK_DIR, set for every program the tests start), so that the locks of other runs on
// the machine, in /run/lock, neither refuse the tests' ports nor are touched by them.

#include <string>

namespace chanbox::e2e {

/// The directory, made at the start of the test program and removed at its end.
const std::string& PrivateLockDirectory();

}  // namespace chanbox::e2e
