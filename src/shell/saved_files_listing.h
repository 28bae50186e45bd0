#pragma once
// How the dialogues of keys 4 and 5 show the names of frequency files.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chanbox {

inline constexpr const char* kFilesPreviouslySaved = "---------- Files previously saved ----------";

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
