#pragma once
// Runs a real program in a pseudo-terminal and reads its screen through libvterm, the way an
// operator would see it in an xterm. Rows and columns count from 1, as the program's own screen
// positions do. Every wait is bounded: a program that hangs fails the test instead of stopping
// the suite.

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace chanbox::e2e {

using std::chrono_literals::operator""ms;
using std::chrono_literals::operator""s;

/// How long a test waits for something the program should do at once.
inline constexpr std::chrono::milliseconds kPromptWait = std::chrono::seconds(5);

/// Colour of one side of a cell, as a palette index of the terminal (ANSI order: 0 black,
/// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 light grey), or kDefaultColor when
/// the program never set it.
inline constexpr int kDefaultColor = -1;
/// A direct RGB colour that matches no palette entry.
inline constexpr int kUnmatchedColor = -2;

struct CellColors {
  int foreground = kDefaultColor;
  int background = kDefaultColor;
  bool operator==(const CellColors&) const = default;
};

/// Keys a terminal encodes itself, so that the program gets them in the form its cursor-key
/// mode asks for ("\x1b[A" or "\x1bOA").
enum class TerminalKey { kUp, kDown, kLeft, kRight, kEnter, kEscape, kBackspace };

class VirtualTerminal {
 public:
  explicit VirtualTerminal(int rows = 25, int columns = 80);
  ~VirtualTerminal();
  VirtualTerminal(const VirtualTerminal&) = delete;
  VirtualTerminal& operator=(const VirtualTerminal&) = delete;

  /// Starts `arguments[0]` with the rest as its arguments in `working_directory`, its standard
  /// input, output and error on the terminal, TERM=xterm-256color. `extra_environment` holds
  /// "NAME=value" entries added to (or replacing in) the test's own environment; a "NAME"
  /// alone takes NAME out of it.
  void Start(const std::vector<std::string>& arguments, const std::string& working_directory,
             const std::vector<std::string>& extra_environment = {});

  /// Shows bytes as if a program had written them, without a program: to look at the screen
  /// as it stood at an earlier point of another terminal's Output().
  void Replay(std::string_view bytes) { Feed(bytes.data(), bytes.size()); }

  /// Whether the terminal does what a program's xterm resize request (CSI 8 ; rows ; columns t)
  /// asks, as xterm and VTE do; off (the request ignored, as most other terminals do) unless
  /// set. Set before Start.
  void HonourResizeRequests(bool honour) { honour_resize_ = honour; }
  /// The window changed to rows x columns: the screen and the pty's size, and SIGWINCH to the
  /// program.
  void Resize(int rows, int columns);

  /// Sends bytes as if typed.
  void SendKeys(std::string_view keys);
  void PressKey(TerminalKey key);

  /// Waits until `text` stands at (row, column); false after the timeout.
  bool WaitForText(int row, int column, std::string_view text,
                   std::chrono::milliseconds timeout = kPromptWait);
  /// Waits until `text` stands anywhere on the screen; false after the timeout.
  bool WaitForTextAnywhere(std::string_view text, std::chrono::milliseconds timeout = kPromptWait);
  /// Waits until the condition holds, reading the program's output meanwhile.
  bool WaitUntil(const std::function<bool()>& condition,
                 std::chrono::milliseconds timeout = kPromptWait);
  /// Reads whatever output is there, waiting at most `timeout` for the first byte.
  void ReadOutput(std::chrono::milliseconds timeout = 0ms);

  /// One row as UTF-8, trailing blanks kept.
  std::string RowText(int row) const;
  /// `length` characters from (row, column).
  std::string TextAt(int row, int column, int length) const;
  /// Every row, trailing blanks removed, numbered; for failure messages.
  std::string ScreenDump() const;
  /// The position of the text on the screen, row and column, if it is there.
  std::optional<std::pair<int, int>> Find(std::string_view text) const;
  CellColors ColorsAt(int row, int column) const;
  int CursorRow() const { return cursor_row_; }
  int CursorColumn() const { return cursor_column_; }
  /// True while the program has the terminal's alternate screen in use.
  bool AlternateScreen() const { return alternate_screen_; }
  /// Everything the program wrote, as raw bytes.
  const std::string& Output() const { return output_; }

  pid_t Pid() const { return pid_; }
  bool Running() const;
  void Signal(int signal_number);
  /// Waits for the program to end and returns its wait status (as waitpid gives it);
  /// nullopt when it is still running after the timeout.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kPromptWait);
  /// The terminal modes now in force (echo, canonical input), as the program left them.
  termios TerminalModes() const;
  /// Bytes typed that no program has read: what a shell would get next.
  size_t PendingInput() const;
  /// The terminal modes the program was started with.
  const termios& InitialModes() const { return initial_modes_; }

 private:
  void Stop();
  void Feed(const char* bytes, size_t length);
  /// Resizes as each resize request in the output since the last look asks.
  void AnswerResizeRequests();
  void WriteToProgram(const char* bytes, size_t length);
  /// Waits up to `timeout` for output or the end of the program; reads what came.
  void Pump(std::chrono::milliseconds timeout);
  bool CheckExited() const;
  struct Callbacks;
  friend struct Callbacks;

  int rows_;
  int columns_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_fd_ = -1;
  int slave_fd_ = -1;  // kept open so that the terminal's modes stay readable after the exit
  int pid_fd_ = -1;
  pid_t pid_ = -1;
  mutable std::optional<int> exit_status_;  // set once the program has been reaped
  std::string output_;
  termios initial_modes_{};
  bool alternate_screen_ = false;
  bool honour_resize_ = false;
  size_t resize_scanned_ = 0;  // the output before this was looked through for requests
  int cursor_row_ = 1;
  int cursor_column_ = 1;
};

/// True when the wait status says the program ended by itself with that exit code.
bool ExitedWith(int wait_status, int exit_code);

}  // namespace chanbox::e2e
