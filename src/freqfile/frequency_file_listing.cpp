#include "freqfile/frequency_file_listing.h"

#include <algorithm>

namespace chanbox {

bool IsFrequencyFileName(std::string_view name) {
  if (name.size() < 4) return false;
  std::string_view ending = name.substr(name.size() - 4);
  return ending[0] == '.' && (ending[1] | 0x20) == 'f' && (ending[2] | 0x20) == 'r' &&
         (ending[3] | 0x20) == 'q';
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
