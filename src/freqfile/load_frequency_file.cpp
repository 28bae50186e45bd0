/*
 * Turns a typed or chosen name into a file name, reads that file and replaces the buffer with its
 * channels. State changes only after a successful read, so a cancelled choice or failed open keeps
 * the old buffer.
 */
#include <optional>
#include <string>

#include "freqfile/freq_file_format.h"
#include "freqfile/freq_file_operations.h"
#include "freqfile/frequency_file_chooser.h"
#include "shell/screen_text.h"

namespace chanbox {

std::string NormalizeLoadName(const std::string& name) {
  std::string normal = name;
  if (!normal.empty() && normal.back() == ' ') normal.pop_back();
  // A name with a dot anywhere keeps its case: "Net.FRQ " gives "Net.FRQ", while "NET " gives
  // "net.frq".
  if (normal.find('.') != std::string::npos) return normal;
  normal += ".frq";
  for (char& ch : normal) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return normal;
}

void LoadFrequencyFile(ProgramState& state, std::string& name) {
  if (name.empty()) {
    std::optional<std::string> chosen = ChooseFrequencyFile(state);
    if (!chosen) return;
    name = *chosen;
  }
  // The caller's string is changed here, before the read, so it holds the normalized name even
  // when opening fails.
  name = NormalizeLoadName(name);

  std::string why;
  std::optional<std::string> content = state.io.files.ReadFile(name, why);
  if (!content) {
    TextScreen& screen = state.io.screen;
    screen.Write("Error opening " + name);
    screen.EndLine();
    if (!why.empty()) {
      screen.Write(why);
      screen.EndLine();
    }
    WaitForKey(state);
    return;
  }
  state.current_file_name = name;
  state.buffer = ParseFrequencyFile(*content);
}

}  // namespace chanbox
