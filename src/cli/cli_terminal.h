#pragma once
// The operator's terminal, for the one question a command-line tool asks.

#include <optional>
#include <string>

namespace chanbox {

/// Writes the question to /dev/tty and reads one line there, so that it works with standard
/// input and output redirected. What was typed before the question and whatever follows the
/// answer's line are thrown away. True for "y" or "yes" in any letter case; false for anything
/// else, a line too long for an answer, and the end of input; nullopt when there is no terminal
/// (`why` says why).
std::optional<bool> ConfirmOnTerminal(const std::string& question, std::string& why);

/// True when "y" or "yes" in any letter case, blanks around it ignored.
bool IsYes(const std::string& answer);

}  // namespace chanbox
