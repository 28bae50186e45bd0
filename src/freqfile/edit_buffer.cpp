#include <string>
#include <string_view>

#include "freqfile/freq_file_operations.h"
#include "shell/program_state.h"

namespace chanbox {
namespace {

// Gives the terminal to the editor and takes it back, also when running it fails.
class TerminalHandover {
 public:
  explicit TerminalHandover(TextScreen& screen) : screen_(screen) { screen_.Suspend(); }
  ~TerminalHandover() { screen_.Resume(); }
  TerminalHandover(const TerminalHandover&) = delete;
  TerminalHandover& operator=(const TerminalHandover&) = delete;

 private:
  TextScreen& screen_;
};

bool IsShellSafe(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
         std::string_view("._-+/,:@%=").find(ch) != std::string_view::npos;
}

// The file as the editor's last argument: a name starting with "-" would read as an option.
std::string EditorArgument(const std::string& file_name) {
  return !file_name.empty() && file_name.front() == '-' ? "./" + file_name : file_name;
}

}  // namespace

std::string ShellQuote(const std::string& text) {
  bool safe = !text.empty();
  for (char ch : text) safe = safe && IsShellSafe(ch);
  if (safe) return text;
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";  // close the quotes, an escaped quote, open them again
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

void EditBuffer(ProgramState& state) {
  const std::string& editor = state.settings.editor_command;
  if (editor.find_first_not_of(" \t") == std::string::npos) {
    // With no editor the shell would take the file itself for the command to run.
    throw Failure("No editor is set: choose one with menu key 9");
  }
  std::string name =
      state.current_file_name.empty() ? kDefaultEditFileName : state.current_file_name;
  SaveFrequencyFile(state, name);
  {
    TerminalHandover handover(state.io.screen);
    // The editor's exit status does not matter: the file is read back as the editor left it.
    state.io.commands.Run(editor + " " + ShellQuote(EditorArgument(name)));
  }
  LoadFrequencyFile(state, name);
}

}  // namespace chanbox
