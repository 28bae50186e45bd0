#include "shell/edit_buffer.h"

#include <string>
#include <string_view>

#include "shell/load_frequency_file.h"
#include "shell/program_state.h"
#include "shell/save_frequency_file.h"
#include "shell/screen_text.h"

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

// Why the editor did not end well, in its own words: the shell's 127 and 126 are a command
// that was not found and one that could not be run.
std::string EditorFailureText(const std::string& editor, int status) {
  std::string named = "The editor \"" + editor + "\" ";
  std::string exit_status = "(exit status " + std::to_string(status) + ")";
  if (status == 127) return named + "was not found " + exit_status + ".";
  if (status == 126) return named + "could not be run " + exit_status + ".";
  return named + "ended with exit status " + std::to_string(status) + ".";
}

// The text quoted for /bin/sh, so that it is always one word and never code.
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

}  // namespace

void EditBuffer(ProgramState& state) {
  if (!state.editor_refusal.empty()) {
    // The command came from a file someone else may have written: it is not run, as root's
    // shell would run whatever they put there.
    ShowFailure(state, state.editor_refusal);
    return;
  }
  const std::string& editor = state.settings.editor_command;
  if (editor.find_first_not_of(" \t") == std::string::npos) {
    // With no editor the shell would take the file itself for the command to run.
    throw Failure("No editor is set: choose one with menu key 9");
  }
  std::string name =
      state.current_file_name.empty() ? kDefaultEditFileName : state.current_file_name;
  SaveFrequencyFile(state, name);
  int status = 0;
  {
    TerminalHandover handover(state.io.screen);
    status = state.io.commands.Run(editor + " " + ShellQuote(EditorArgument(name)));
  }
  // What the shell said went with the editor's screen; the program's own page says it again.
  // The file is read back all the same, as the editor left it.
  if (status != 0) ShowFailure(state, EditorFailureText(editor, status));
  LoadFrequencyFile(state, name);
}

}  // namespace chanbox
