#pragma once
// Which frequency files the current directory holds, and how the two dialogues show them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace chanbox {

inline constexpr const char* kFilesPreviouslySaved = "---------- Files previously saved ----------";

/// True for names ending in ".frq" in any letter case.
bool IsFrequencyFileName(std::string_view name);
/// The frequency files of the current directory (directories left out), sorted by name, with
/// their names as the file system has them. Throws Failure when the directory cannot be read.
std::vector<std::string> FrequencyFileNames(FileSystem& files);

/// A name as the screen can show it in `width` characters: control characters become "?", and
/// a longer name is cut, its last shown character replaced by "~" to tell it was cut.
std::string ShownName(std::string_view name, int width);

/// The save dialogue's listing, one text per screen line, none wider than 79 characters and at
/// most `max_lines` of them (at least 4): the directory, the names in columns across, an
/// "... and N more" line when they do not all fit, and the free space when it is known.
std::vector<std::string> SavedFilesListing(const std::string& directory,
                                           const std::vector<std::string>& names,
                                           std::optional<uint64_t> free_bytes, int max_lines);

}  // namespace chanbox
