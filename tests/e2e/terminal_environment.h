#pragma once
// The environment a program under test starts with in the virtual terminal.

#include <string>
#include <vector>

namespace chanbox::e2e {

/// This process's environment without TERM, LINES and COLUMNS (the terminal's size comes from
/// the pseudo-terminal), then TERM=xterm-256color unless `extra` sets TERM, then `extra`: each
/// "NAME=VALUE" set, each bare "NAME" taken out.
std::vector<std::string> BuildEnvironment(const std::vector<std::string>& extra);

}  // namespace chanbox::e2e
