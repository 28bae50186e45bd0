/*
 * Builds a child's environment from this process's own by first dropping each name that is to be
 * replaced or removed, then appending the new entries, so an inherited value never stands beside
 * its replacement.
 */
#include "e2e/terminal_environment.h"

#include <algorithm>

extern char** environ;

namespace chanbox::e2e {

std::vector<std::string> BuildEnvironment(const std::vector<std::string>& extra) {
  std::vector<std::string> result;
  // A bare name has no "=", so find gives npos and substr keeps it whole: "TERM" and "TERM=vt100"
  // both yield "TERM".
  auto name_of = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
  std::vector<std::string> replaced = {"TERM", "LINES", "COLUMNS"};
  for (const auto& entry : extra) replaced.push_back(name_of(entry));
  for (char** entry = environ; *entry != nullptr; ++entry) {
    std::string text = *entry;
    if (std::find(replaced.begin(), replaced.end(), name_of(text)) == replaced.end()) {
      result.push_back(text);
    }
  }
  // xterm's type unless the test gives another; an entry without "=" is a name taken out.
  bool own_type = false;
  for (const auto& entry : extra) own_type = own_type || name_of(entry) == "TERM";
  if (!own_type) result.push_back("TERM=xterm-256color");
  for (const auto& entry : extra) {
    if (entry.find('=') != std::string::npos) result.push_back(entry);
  }
  return result;
}

}  // namespace chanbox::e2e
