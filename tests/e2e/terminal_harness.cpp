/*
 * Runs a program on a pseudo-terminal and lets libvterm interpret what it writes, so that a test
 * can press keys and look at the resulting screen. Pump is the centre: it reads the program's
 * output, passes it to Feed and notes the program's end. libvterm calls back through Callbacks
 * with cursor moves, screen switches and the bytes to send to the program. Nothing is read in the
 * background, so the screen advances only while a call pumps, as the waiting methods do. Start may
 * succeed once per object, and exit_status_ keeps the wait status from then on.
 */
#include "e2e/terminal_harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "e2e/terminal_environment.h"
#include "e2e/terminal_text.h"

namespace chanbox::e2e {
namespace {

using Clock = std::chrono::steady_clock;

// Without a pidfd the end of the program is noticed at this interval while nothing is written.
constexpr std::chrono::milliseconds kExitCheckInterval = 20ms;
// A condition that does not depend on the screen alone is tested again at this interval.
constexpr std::chrono::milliseconds kConditionCheckInterval = 50ms;

[[noreturn]] void ThrowErrno(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

// Clamped at zero because poll takes a negative timeout as waiting without end. Fractions are cut
// off, so less than one millisecond left counts as none.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

}  // namespace

// libvterm is a C library and takes plain functions, so these are static and get the terminal back
// through the user pointer set in the constructor.
struct VirtualTerminal::Callbacks {
  static void Output(const char* bytes, size_t length, void* user) {
    static_cast<VirtualTerminal*>(user)->WriteToProgram(bytes, length);
  }
  static int SetProperty(VTermProp property, VTermValue* value, void* user) {
    if (property == VTERM_PROP_ALTSCREEN) {
      static_cast<VirtualTerminal*>(user)->alternate_screen_ = value->boolean != 0;
    }
    return 1;
  }
  static int MoveCursor(VTermPos position, VTermPos, int, void* user) {
    auto* self = static_cast<VirtualTerminal*>(user);
    // libvterm counts rows and columns from 0, this class from 1: its top left cell 0,0 is stored
    // as 1,1.
    self->cursor_row_ = position.row + 1;
    self->cursor_column_ = position.col + 1;
    return 1;
  }
};

VirtualTerminal::VirtualTerminal(int rows, int columns) : rows_(rows), columns_(columns) {
  vterm_ = vterm_new(rows, columns);
  vterm_set_utf8(vterm_, 1);
  // Both the keys encoded for PressKey and libvterm's replies to the program's queries come out
  // through this callback.
  vterm_output_set_callback(vterm_, &Callbacks::Output, this);
  screen_ = vterm_obtain_screen(vterm_);
  vterm_screen_enable_altscreen(screen_, 1);
  // Static because libvterm keeps the pointer rather than a copy of the table. All terminals can
  // share it, since the object itself travels in the user pointer.
  static VTermScreenCallbacks callbacks = {};
  callbacks.settermprop = &Callbacks::SetProperty;
  callbacks.movecursor = &Callbacks::MoveCursor;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  vterm_screen_reset(screen_, 1);
}

VirtualTerminal::~VirtualTerminal() {
  // The program is stopped while its terminal is still open: closing the master first would hang
  // up the line under it instead of asking it to end.
  Stop();
  if (master_fd_ >= 0) close(master_fd_);
  if (slave_fd_ >= 0) close(slave_fd_);
  vterm_free(vterm_);
}

void VirtualTerminal::Start(const std::vector<std::string>& arguments,
                            const std::string& working_directory,
                            const std::vector<std::string>& extra_environment) {
  if (pid_ >= 0) throw std::logic_error("VirtualTerminal started twice");
  master_fd_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_fd_ < 0) ThrowErrno("posix_openpt");
  if (grantpt(master_fd_) != 0 || unlockpt(master_fd_) != 0) ThrowErrno("grantpt");
  char slave_name[128];
  if (ptsname_r(master_fd_, slave_name, sizeof slave_name) != 0) ThrowErrno("ptsname");
  // This end stays open here for the object's whole life. Resize, TerminalModes and PendingInput
  // work on it, and with it open the master reports EAGAIN, not EIO, after the program has gone.
  slave_fd_ = open(slave_name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave_fd_ < 0) ThrowErrno(std::string("open ") + slave_name);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  // The size is set before the fork, so the program finds the right one when it first asks.
  if (ioctl(slave_fd_, TIOCSWINSZ, &size) != 0) ThrowErrno("TIOCSWINSZ");
  // Serial programs lock the device they open. Pseudo-terminal numbers are reused at once, so
  // a program elsewhere that reopens a vanished port by its old name could otherwise take this
  // terminal for its port: steal the keys, set it raw and write frames onto the screen.
  flock(slave_fd_, LOCK_EX | LOCK_NB);
  tcgetattr(slave_fd_, &initial_modes_);
  // Non-blocking, so that Pump can read until nothing is left and WriteToProgram can turn to
  // reading when the program takes no input.
  fcntl(master_fd_, F_SETFL, fcntl(master_fd_, F_GETFL) | O_NONBLOCK);

  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  std::vector<std::string> environment = BuildEnvironment(extra_environment);
  std::vector<char*> argv;
  for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const auto& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const char* directory = working_directory.c_str();

  pid_ = fork();
  if (pid_ < 0) ThrowErrno("fork");
  if (pid_ == 0) {
    // A new session has no controlling terminal yet, which TIOCSCTTY needs in order to make this
    // one it. It also gives the program a process group numbered like its pid, the group that Stop
    // signals.
    setsid();
    ioctl(slave_fd_, TIOCSCTTY, 0);
    // slave_fd_ itself closes on exec; these three copies do not, and become the program's
    // standard streams.
    dup2(slave_fd_, 0);
    dup2(slave_fd_, 1);
    dup2(slave_fd_, 2);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // Ignored signals stay ignored across exec, so whatever the test process set is put back to
    // the default.
    for (int signal_number : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) {
      signal(signal_number, SIG_DFL);
    }
    if (chdir(directory) != 0) {
      const char message[] = "cannot enter the working directory\n";
      (void)!write(2, message, sizeof message - 1);
      _exit(126);
    }
    // Returns only on failure. The message then goes to the terminal, where it appears in a screen
    // dump, and _exit skips the exit handlers copied from the test process.
    execve(argv[0], argv.data(), envp.data());
    const char message[] = "cannot start the program\n";
    (void)!write(2, message, sizeof message - 1);
    _exit(127);
  }
  // Becomes readable when the program ends, which wakes Pump at once. Where the call fails it is
  // -1 and Pump falls back on shorter waits.
  pid_fd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

void VirtualTerminal::SendKeys(std::string_view keys) { WriteToProgram(keys.data(), keys.size()); }

// libvterm picks the bytes by the mode the program has set: Up is ESC [ A normally but ESC O A in
// application cursor mode. Callbacks::Output then writes them to the program.
void VirtualTerminal::PressKey(TerminalKey key) {
  switch (key) {
    case TerminalKey::kUp:
      vterm_keyboard_key(vterm_, VTERM_KEY_UP, VTERM_MOD_NONE);
      break;
    case TerminalKey::kDown:
      vterm_keyboard_key(vterm_, VTERM_KEY_DOWN, VTERM_MOD_NONE);
      break;
    case TerminalKey::kLeft:
      vterm_keyboard_key(vterm_, VTERM_KEY_LEFT, VTERM_MOD_NONE);
      break;
    case TerminalKey::kRight:
      vterm_keyboard_key(vterm_, VTERM_KEY_RIGHT, VTERM_MOD_NONE);
      break;
    case TerminalKey::kEnter:
      vterm_keyboard_key(vterm_, VTERM_KEY_ENTER, VTERM_MOD_NONE);
      break;
    case TerminalKey::kEscape:
      vterm_keyboard_key(vterm_, VTERM_KEY_ESCAPE, VTERM_MOD_NONE);
      break;
    case TerminalKey::kBackspace:
      vterm_keyboard_key(vterm_, VTERM_KEY_BACKSPACE, VTERM_MOD_NONE);
      break;
  }
}

void VirtualTerminal::WriteToProgram(const char* bytes, size_t length) {
  // One deadline covers the whole text; bytes taken in between do not extend it.
  auto deadline = Clock::now() + kPromptWait;
  while (length > 0) {
    ssize_t written = write(master_fd_, bytes, length);
    if (written > 0) {
      // The terminal may take only part: with 5 of 8 bytes written, the loop goes on with the last
      // 3.
      bytes += written;
      length -= static_cast<size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno != EAGAIN) ThrowErrno("write to the terminal");
    // The program does not read: keep reading its output so that neither side blocks.
    if (MillisecondsLeft(deadline) == 0) throw std::runtime_error("the program takes no input");
    Pump(10ms);
  }
}

void VirtualTerminal::Feed(const char* bytes, size_t length) {
  // The raw bytes are kept besides the interpreted screen, and AnswerResizeRequests searches them,
  // so a request split over two reads is whole once the second has been appended.
  output_.append(bytes, length);
  vterm_input_write(vterm_, bytes, length);
  vterm_screen_flush_damage(screen_);
  if (honour_resize_) AnswerResizeRequests();
}

void VirtualTerminal::AnswerResizeRequests() {
  // The start of the xterm request to resize the text area: ESC [ 8 ; 30 ; 100 t asks for 30 rows
  // and 100 columns.
  static constexpr std::string_view kIntroducer = "\x1b[8;";
  while (true) {
    // resize_scanned_ marks how far the output has been searched, so no request is answered twice.
    // If nothing is found it moves to 16 bytes before the end but never back: with 100 bytes held,
    // 40 becomes 84, while 90 stays 90.
    const size_t at = output_.find(kIntroducer, resize_scanned_);
    if (at == std::string::npos) {
      // A request cut between two reads is looked at again with the rest of it.
      resize_scanned_ =
          std::max(resize_scanned_, output_.size() - std::min<size_t>(output_.size(), 16));
      return;
    }
    const size_t end = output_.find_first_not_of("0123456789;", at + kIntroducer.size());
    // The numbers run to the end of what has arrived, so the mark stays at the request's start
    // until its last character comes.
    if (end == std::string::npos) {
      resize_scanned_ = at;
      return;
    }
    // Moved on before the request is judged, so one with another final character or a missing
    // number is passed over and not met again.
    resize_scanned_ = end;
    int rows = 0;
    int columns = 0;
    if (output_[end] == 't' &&
        std::sscanf(output_.c_str() + at + kIntroducer.size(), "%d;%d", &rows, &columns) == 2 &&
        rows > 0 && columns > 0) {
      Resize(rows, columns);
    }
  }
}

void VirtualTerminal::Resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulated screen changes size before the kernel is told, so it already fits when the
  // program redraws.
  vterm_set_size(vterm_, rows, columns);
  vterm_screen_flush_damage(screen_);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  // The kernel tells the terminal's foreground process group with SIGWINCH.
  if (slave_fd_ >= 0 && ioctl(slave_fd_, TIOCSWINSZ, &size) != 0) ThrowErrno("TIOCSWINSZ");
}

// waitpid hands out a child's status only once, so it is stored and later calls answer from the
// stored value. False also before Start.
bool VirtualTerminal::CheckExited() const {
  if (exit_status_) return true;
  if (pid_ < 0) return false;
  int status = 0;
  pid_t result = waitpid(pid_, &status, WNOHANG);
  if (result == pid_) {
    exit_status_ = status;
    return true;
  }
  return false;
}

// Waits at most the timeout for output or the program's end, then takes in all that is there. Does
// nothing before Start.
void VirtualTerminal::Pump(std::chrono::milliseconds timeout) {
  if (master_fd_ < 0) return;
  pollfd fds[2] = {{master_fd_, POLLIN, 0}, {pid_fd_, POLLIN, 0}};
  // A pidfd stays readable after the end, so it is left out once the status is known; otherwise
  // each poll would return at once.
  nfds_t count = (pid_fd_ >= 0 && !exit_status_) ? 2 : 1;
  int wait_ms = static_cast<int>(timeout.count());
  if (pid_fd_ < 0 && !exit_status_) {
    wait_ms = std::min<int>(wait_ms, static_cast<int>(kExitCheckInterval.count()));
  }
  int ready = poll(fds, count, wait_ms);
  if (ready < 0 && errno != EINTR) ThrowErrno("poll");
  char chunk[4096];
  // Reads whatever woke the poll, since a program that ends may have left its last output in the
  // terminal.
  for (;;) {
    ssize_t got = read(master_fd_, chunk, sizeof chunk);
    if (got > 0) {
      Feed(chunk, static_cast<size_t>(got));
      continue;
    }
    if (got < 0 && errno == EINTR) continue;
    break;  // EAGAIN: nothing more for now; EIO: no writer left
  }
  CheckExited();
}

void VirtualTerminal::ReadOutput(std::chrono::milliseconds timeout) { Pump(timeout); }

bool VirtualTerminal::WaitUntil(const std::function<bool()>& condition,
                                std::chrono::milliseconds timeout) {
  auto deadline = Clock::now() + timeout;
  Pump(0ms);
  for (;;) {
    // Tested before the deadline is looked at, so a zero timeout still gets one answer from fresh
    // output.
    if (condition()) return true;
    int left = MillisecondsLeft(deadline);
    if (left == 0) return false;
    // Noted before the pump: only an end known beforehand makes this pump one that began after it.
    // An end first noticed during the pump gets another round, so the last output is not missed.
    bool had_ended = exit_status_.has_value();
    // Conditions may look at more than the screen (files, the port): look again now and then.
    Pump(std::min(std::chrono::milliseconds(left), kConditionCheckInterval));
    if (had_ended && exit_status_) {
      // Nothing will change any more once the program is gone and its output is read.
      Pump(0ms);
      return condition();
    }
  }
}

bool VirtualTerminal::WaitForText(int row, int column, std::string_view text,
                                  std::chrono::milliseconds timeout) {
  // TextAt counts cells, so the length is taken in characters and not in UTF-8 bytes.
  int length = CountCharacters(text);
  return WaitUntil([&] { return TextAt(row, column, length) == text; }, timeout);
}

bool VirtualTerminal::WaitForTextAnywhere(std::string_view text,
                                          std::chrono::milliseconds timeout) {
  return WaitUntil([&] { return Find(text).has_value(); }, timeout);
}

// Cells outside the screen are left out, so the result can be shorter than asked: on 80 columns,
// column 78 with length 5 gives columns 78 to 80. A row outside gives an empty text.
std::string VirtualTerminal::TextAt(int row, int column, int length) const {
  std::string text;
  if (row < 1 || row > rows_) return text;
  for (int col = column; col < column + length && col <= columns_; ++col) {
    if (col < 1) continue;
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &cell);
    // Only the first code point of a cell is taken; combining marks after it are left out.
    uint32_t code = cell.chars[0];
    // A cell never written holds 0 and reads as a space, which keeps the text behind it in its
    // column.
    if (code == 0) code = ' ';
    if (code == static_cast<uint32_t>(-1)) continue;  // right half of a wide character
    text += EncodeUtf8(code);
  }
  return text;
}

std::string VirtualTerminal::RowText(int row) const { return TextAt(row, 1, columns_); }

std::string VirtualTerminal::ScreenDump() const {
  std::string dump = "screen:\n";
  for (int row = 1; row <= rows_; ++row) {
    std::string text = RowText(row);
    // On a blank row the search gives npos, and adding 1 wraps to 0, so the whole row is erased.
    text.erase(text.find_last_not_of(' ') + 1);
    dump += (row < 10 ? " " : "") + std::to_string(row) + "|" + text + "\n";
  }
  return dump;
}

// Looks row by row from the top, so text that wraps onto the next row is not found. The byte
// offset is turned into a column: in "éab", "ab" is at byte 2 and so in column 2.
std::optional<std::pair<int, int>> VirtualTerminal::Find(std::string_view text) const {
  for (int row = 1; row <= rows_; ++row) {
    std::string line = RowText(row);
    size_t at = line.find(text);
    if (at != std::string::npos) {
      return std::pair{row, CountCharacters(std::string_view(line).substr(0, at)) + 1};
    }
  }
  return std::nullopt;
}

// Gives palette numbers as a viewer sees them, with reversed cells already swapped. Row and column
// count from 1 and must lie on the screen.
CellColors VirtualTerminal::ColorsAt(int row, int column) const {
  VTermScreenCell cell;
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  VTermState* state = vterm_obtain_state(vterm_);
  auto index_of = [&](VTermColor color, bool is_default) {
    // Asked first because a default colour carries red, green and blue values too, which might
    // match a palette entry.
    if (is_default) return kDefaultColor;
    if (VTERM_COLOR_IS_INDEXED(&color)) return static_cast<int>(color.indexed.idx);
    // A colour given directly is looked up by its exact values; where several entries are equal,
    // the lowest index is returned.
    for (int index = 0; index < 256; ++index) {
      VTermColor entry;
      vterm_state_get_palette_color(state, index, &entry);
      vterm_state_convert_color_to_rgb(state, &entry);
      if (entry.rgb.red == color.rgb.red && entry.rgb.green == color.rgb.green &&
          entry.rgb.blue == color.rgb.blue) {
        return index;
      }
    }
    return kUnmatchedColor;
  };
  CellColors colors;
  colors.foreground = index_of(cell.fg, VTERM_COLOR_IS_DEFAULT_FG(&cell.fg));
  colors.background = index_of(cell.bg, VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
  if (cell.attrs.reverse) std::swap(colors.foreground, colors.background);
  return colors;
}

bool VirtualTerminal::Running() const { return pid_ >= 0 && !CheckExited(); }

void VirtualTerminal::Signal(int signal_number) {
  // Running also collects a program that has just ended, so no signal goes to a number that has
  // been released.
  if (Running()) kill(pid_, signal_number);
}

// The result is the raw wait status, meant for ExitedWith, not an exit code. It is empty both when
// nothing was started and when the time ran out.
std::optional<int> VirtualTerminal::WaitForExit(std::chrono::milliseconds timeout) {
  if (pid_ < 0) return std::nullopt;
  WaitUntil([this] { return exit_status_.has_value(); }, timeout);
  Pump(0ms);
  return exit_status_;
}

termios VirtualTerminal::TerminalModes() const {
  termios modes{};
  tcgetattr(slave_fd_, &modes);
  return modes;
}

size_t VirtualTerminal::PendingInput() const {
  int waiting = 0;
  if (ioctl(slave_fd_, FIONREAD, &waiting) != 0) return 0;
  return static_cast<size_t>(waiting);
}

void VirtualTerminal::Stop() {
  if (pid_ < 0) return;
  if (!CheckExited()) {
    // The program leads its own process group: end it with whatever it started. SIGTERM
    // first, so that it gives back what it holds (the serial device's lock file stays in the
    // system's lock directory after a SIGKILL); SIGKILL for one that does not end.
    kill(-pid_, SIGTERM);
    int status = 0;
    pid_t ended = 0;
    // 100 rounds of 20 ms give the program about 2 seconds to end by itself.
    for (int wait = 0; wait < 100 && ended == 0; ++wait) {
      ended = waitpid(pid_, &status, WNOHANG);
      if (ended == 0) usleep(20000);
    }
    if (ended == 0) {
      kill(-pid_, SIGKILL);
      // Aimed at the program alone as well, for the case that no process group has its number.
      kill(pid_, SIGKILL);
      // Waiting without a limit is possible here because SIGKILL cannot be caught or ignored.
      ended = waitpid(pid_, &status, 0);
    }
    if (ended == pid_) exit_status_ = status;
  }
  // pid_ keeps its value, so Start still refuses a second run and a repeated Stop finds the stored
  // status.
  if (pid_fd_ >= 0) close(pid_fd_);
  pid_fd_ = -1;
}

// False for every code when a signal ended the program, since there is no exit code then.
bool ExitedWith(int wait_status, int exit_code) {
  return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == exit_code;
}

}  // namespace chanbox::e2e
