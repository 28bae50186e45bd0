#pragma once
// Menu key "7": the buffer edited as a frequency file in the operator's editor.

namespace chanbox {

struct ProgramState;

inline constexpr const char* kDefaultEditFileName = "buffer.frq";

/// Saves the buffer, runs the editor on the file (its name quoted for /bin/sh, so that it is
/// always one word and never code) and loads it back. Throws Failure, before anything is
/// written, when no editor command is set.
void EditBuffer(ProgramState& state);

}  // namespace chanbox
