#pragma once
// Frequency files as a test expects them, written out by hand: what a backup must save is
// compared with these bytes, never with a file made by the program's own writer.

#include <string>
#include <utility>
#include <vector>

namespace chanbox::e2e {

/// Numbered lines of a frequency file, from 1.
using FileLines = std::vector<std::pair<int, std::string>>;

/// The file of these lines: missing lines are empty, CR LF after each, nothing after the last.
std::string FrequencyFile(const FileLines& lines);

/// chanbox-sim's built-in memories, line for line as a backup of all 99 saves them.
const FileLines& BuiltInMemoryLines();
/// The same as a file.
std::string BuiltInMemoriesFile();

}  // namespace chanbox::e2e
