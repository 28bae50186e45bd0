#pragma once
// Saving, loading and editing the buffer as a frequency file.

#include <string>

namespace chanbox {

struct ProgramState;

inline constexpr const char* kDefaultEditFileName = "buffer.frq";

/// Menu key "5" with an empty name: the naming dialogue, then the file. With a name: written
/// at once under exactly that name. CurrentFileName becomes the name once the file is written.
/// Throws Failure when it cannot be written; buffer, CurrentFileName and the old file are then
/// as they were.
void SaveFrequencyFile(ProgramState& state, const std::string& name);
/// Menu key "4" with an empty name: the chooser. Loads the file into the buffer; `name`
/// receives the name used. A file that cannot be opened is reported on the screen and changes
/// nothing; one that opens but cannot be read throws Failure.
void LoadFrequencyFile(ProgramState& state, std::string& name);
/// Menu key "7": save, run the operator's editor on the file, load it back. Throws Failure,
/// before anything is written, when no editor command is set.
void EditBuffer(ProgramState& state);

/// The file name a save dialogue answer gives: cut at the first "." from position 2 on,
/// then ".frq" appended.
std::string FileNameFromAnswer(const std::string& answer);
/// The name normalisation of the loader: a trailing space goes; a name without "." gets
/// ".frq" and lower case.
std::string NormalizeLoadName(const std::string& name);
/// The name quoted for /bin/sh, so that it is always one word and never code.
std::string ShellQuote(const std::string& text);

}  // namespace chanbox
