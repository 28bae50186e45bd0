#pragma once
// Menu key "7": the buffer edited as a frequency file in the operator's editor.

namespace chanbox {

struct ProgramState;

inline constexpr const char* kDefaultEditFileName = "buffer.frq";

/// Saves the buffer, runs the editor on the file (its name quoted for /bin/sh, so that it is
/// always one word and never code) and loads it back. Throws Failure, before anything is
/// written, when no editor command is set. An editor command that chanbox.cfg's owner or
/// permissions make untrusted (state.editor_refusal) is not run: the page says why and how to
/// mend it, waits for a key, and nothing is saved.
void EditBuffer(ProgramState& state);

}  // namespace chanbox
