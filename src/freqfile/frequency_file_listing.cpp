/*
 * Picks the frequency files out of the current directory by the ending of their names.
 */
#include "freqfile/frequency_file_listing.h"

#include <algorithm>

#include "base/ascii_text.h"

namespace chanbox {

bool IsFrequencyFileName(std::string_view name) {
  // The length test comes first: for a shorter name, size() - 4 would wrap around and substr would
  // throw.
  return name.size() >= 4 && EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".frq");
}

std::vector<std::string> FrequencyFileNames(FileSystem& files) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry : files.ListDirectory(".")) {
    if (!entry.is_directory && IsFrequencyFileName(entry.name)) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace chanbox
