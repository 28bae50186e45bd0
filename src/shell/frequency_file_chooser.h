#pragma once
// Menu key "4": the frequency files of the current directory, numbered, one chosen by number.

#include <optional>
#include <string>

namespace chanbox {

struct ProgramState;

inline constexpr const char* kNoFrequencyFiles = "*** There are no frequency files available ***";
/// Entries on one page of the chooser: 17 rows of five columns, the prompt then on row 25.
inline constexpr int kChooserPageSize = 85;

/// Shows the files numbered down five columns, page by page when there are more than fit, and
/// asks for a number. Returns the chosen file's name as the directory has it, or nullopt when
/// the answer is 0, negative or too large (0 shows the next page while there is one). With no
/// files the page shows no entries and every answer gives nullopt; a directory that cannot be
/// listed is said so, with the reason, and a key gives nullopt.
std::optional<std::string> ChooseFrequencyFile(ProgramState& state);

}  // namespace chanbox
