// How close the real program comes to the speed of the line. chanbox-sim paces every byte at
// the line's speed and answers without delay, so the bytes on the wire set a physical limit;
// the program's 99-memory retrieval and write are timed through its menu in a virtual
// terminal, and Hamlib's rigctl does the same 99 reads on the same simulator for comparison.
//
//   make bench       (or build/chanbox_bench [SPEED ...]; the speeds default to 9600 1200)
//
// Not a test: nothing here asserts on time. It reports only what it measured: a run whose
// transfer did not move all 99 memories, met an NG or a recovery, or took less time than its
// bytes need on the wire fails with status 1 and no figures.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/scratch_directory.h"
#include "e2e/simulator_harness.h"
#include "e2e/terminal_harness.h"

namespace chanbox::bench {
namespace {

using e2e::LoggedFrame;
using e2e::ScratchDirectory;
using e2e::SimulatedReceiver;
using e2e::VirtualTerminal;
using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr const char* kRigctl = "/usr/bin/rigctl";
constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
constexpr int kMemories = 99;
// Bounds for a run that has gone wrong; a 99-memory write at 1200 bit/s takes under a minute.
constexpr std::chrono::seconds kRunLimit{180};
constexpr std::chrono::seconds kPromptLimit{5};

// 99 memories across the bands a listener keeps, all within the range a write programs.
std::string NinetyNineMemories() {
  const struct {
    double first_mhz, step_mhz;
    const char* mode;
  } bands[] = {{118.100, 0.625, "AM"},
               {144.800, 0.0125, "FM"},
               {156.300, 0.05, "FM"},
               {430.025, 0.4875, "FMN"},
               {28.450, 0.0025, "SSB"}};
  std::string file;
  for (int n = 0; n < kMemories; ++n) {
    const auto& band = bands[n / 20];
    char line[48];
    std::snprintf(line, sizeof line, "%8.4f\t%s\r\n", band.first_mhz + (n % 20) * band.step_mhz,
                  band.mode);
    file += line;
  }
  return file;
}

std::string SettingsFile(int baud_rate) {
  std::string line = " " + std::to_string(baud_rate) + " ";
  line.resize(14, ' ');
  return line + "vi\r\n";
}

constexpr int kSelectMemory = 0x08;
constexpr int kNg = 0xFA;
const char kRecoveryMessage[] = "COM port error detected";
const char kNgScreen[] = "*** ERROR ***";

struct LinkUse {
  long wire_bytes = 0;  // every byte on the wire, both directions
  // The simulator's clock: from the first frame it received to the last byte of its last
  // answer leaving it.
  double seconds = 0;
};

LinkUse LinkUseOf(const std::vector<LoggedFrame>& frames) {
  LinkUse use;
  for (const auto& frame : frames) use.wire_bytes += static_cast<long>(frame.bytes.size());
  if (!frames.empty()) use.seconds = (frames.back().time_ms - frames.front().time_ms) / 1000.0;
  return use;
}

struct Measurement {
  std::string what;
  int baud_rate = 0;
  LinkUse link;
  std::optional<double> wall_seconds;  // chanbox: this program's clock, key to menu back
  double WireSeconds() const {
    return static_cast<double>(link.wire_bytes) * kBitsPerByte / baud_rate;
  }
};

void Require(bool condition, const std::string& what, const VirtualTerminal& terminal) {
  if (!condition) throw std::runtime_error(what + "\n" + terminal.ScreenDump());
}

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

// The frames are one clean pass over memories 1 to 99: each selected once, in order (a retry
// or a recovery selects again), and no NG answer.
void RequireOnePass(const std::string& what, const std::vector<LoggedFrame>& frames) {
  int next = 1;
  for (const LoggedFrame& frame : frames) {
    Require(frame.from_controller || frame.Command() != kNg, what + ": the receiver answered NG");
    if (!frame.from_controller || frame.Command() != kSelectMemory) continue;
    Require(frame.bytes.size() == 7, what + ": a select frame of an unexpected length");
    const int selected = (frame.bytes[5] >> 4) * 10 + (frame.bytes[5] & 0x0F);
    Require(selected == next, what + ": memory " + std::to_string(selected) +
                                  " was selected where " + std::to_string(next) +
                                  " was due (a retry or a recovery)");
    ++next;
  }
  Require(next == kMemories + 1, what + ": " + std::to_string(next - 1) + " memories of " +
                                     std::to_string(kMemories) + " were selected");
}

// Figures that cannot be: no transfer is faster than its bytes on the wire.
void RequireWithinClocks(const Measurement& measured) {
  const double wire = measured.WireSeconds();
  Require(
      wire <= measured.link.seconds,
      measured.what + ": the simulator's clock shows less time than the bytes need on the wire");
  Require(!measured.wall_seconds || wire <= *measured.wall_seconds,
          measured.what + ": the wall time is less than the bytes need on the wire");
}

bool MenuIsDrawn(const VirtualTerminal& terminal) {
  return terminal.TextAt(7, 17, 11) == "1. Retrieve" && terminal.TextAt(21, 37, 7) == "Q. Quit";
}

/// A chanbox session on a paced simulator in a fresh directory, its speed set to `baud_rate`.
/// The memories of the benchmark are in "memories.frq" there.
class Session {
 public:
  Session(int baud_rate, bool receiver_holds_memories) : baud_rate_(baud_rate) {
    directory_.WriteFile("chanbox.cfg", SettingsFile(baud_rate));
    directory_.WriteFile("memories.frq", NinetyNineMemories());
    std::vector<std::string> options = {"--pace"};
    if (receiver_holds_memories) {
      options.insert(options.end(), {"--memories", directory_.PathOf("memories.frq")});
    } else {
      options.push_back("--blank");
    }
    receiver_.emplace(directory_.Path(), options);
    terminal_.Start({CHANBOX_BINARY, "--port", receiver_->DevicePath()}, directory_.Path());
    Require(terminal_.WaitUntil([&] { return MenuIsDrawn(terminal_); }, kPromptLimit),
            "the main menu did not appear", terminal_);
  }

  /// Waits for `text`; throws with the screen when it does not come.
  void Expect(const std::string& text) {
    Require(terminal_.WaitForTextAnywhere(text, kPromptLimit), "no \"" + text + "\"", terminal_);
  }

  /// Sends the keys that start a transfer and measures it until the menu is back.
  Measurement TimeTransfer(const std::string& what, const std::string& keys,
                           const std::string& transfer_title) {
    auto started = Clock::now();
    terminal_.SendKeys(keys);
    Expect(transfer_title);
    auto ng_shown = [&] { return terminal_.Output().find(kNgScreen) != std::string::npos; };
    Require(terminal_.WaitUntil([&] { return MenuIsDrawn(terminal_) || ng_shown(); }, kRunLimit),
            what + ": the transfer did not end", terminal_);
    Require(!ng_shown(), what + ": the receiver answered NG", terminal_);
    Measurement result;
    result.what = what;
    result.baud_rate = baud_rate_;
    result.wall_seconds = std::chrono::duration<double>(Clock::now() - started).count();
    const std::vector<LoggedFrame> frames = receiver_->Frames();
    result.link = LinkUseOf(frames);
    RequireOnePass(what, frames);
    Require(terminal_.Output().find(kRecoveryMessage) == std::string::npos,
            what + ": the program recovered the port during the transfer", terminal_);
    RequireWithinClocks(result);
    return result;
  }

  /// Saves the buffer with key "5" and returns the file.
  std::string SavedBuffer() {
    terminal_.SendKeys("5");
    Expect("Save frequencies to what file");
    terminal_.SendKeys("check\r");
    Expect("Current frequency file: check.frq");
    return directory_.ReadFile("check.frq").value_or("");
  }

  std::optional<std::string> ReceiverMemories() { return receiver_->Memories(); }
  VirtualTerminal& terminal() { return terminal_; }

 private:
  int baud_rate_;
  ScratchDirectory directory_;
  std::optional<SimulatedReceiver> receiver_;
  VirtualTerminal terminal_;
};

Measurement TimeRetrieval(int baud_rate) {
  Session session(baud_rate, true);
  Measurement measured =
      session.TimeTransfer("chanbox retrieve 99", "1", "Transferring:  Radio Memory --> Buffer");
  Require(session.SavedBuffer() == NinetyNineMemories(),
          measured.what + ": the buffer does not hold the receiver's 99 memories",
          session.terminal());
  return measured;
}

Measurement TimeWrite(int baud_rate) {
  Session session(baud_rate, false);
  // The memories come from the only frequency file there: entry 1 of the chooser.
  session.terminal().SendKeys("4");
  session.Expect("Enter Choice? ");
  session.terminal().SendKeys("1\r");
  session.Expect("Current frequency file: memories.frq");
  session.terminal().SendKeys("2");
  session.Expect("Are you sure this is what you want to do?");
  Measurement measured =
      session.TimeTransfer("chanbox write 99", "y", "Transferring:  Buffer --> Radio");
  Require(session.ReceiverMemories() == NinetyNineMemories(),
          measured.what + ": the receiver does not hold the 99 memories written");
  return measured;
}

/// Runs rigctl on the batch; false when it fails or does not finish within the limit.
bool RunRigctl(const std::string& device, int baud_rate, const std::string& batch) {
  int input[2];
  if (pipe(input) != 0) return false;
  const std::string speed = std::to_string(baud_rate);
  std::vector<const char*> argv = {kRigctl, "-m",          "3040", "-r",   device.c_str(),
                                   "-s",    speed.c_str(), "-",    nullptr};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(input[0], 0);
    close(input[0]);
    close(input[1]);
    int null_fd = open("/dev/null", O_WRONLY);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    execv(kRigctl, const_cast<char**>(argv.data()));
    _exit(127);
  }
  close(input[0]);
  // The batch is a few kilobytes: it fits the pipe whole, so this write does not block.
  bool written = write(input[1], batch.data(), batch.size()) == static_cast<ssize_t>(batch.size());
  close(input[1]);
  const auto give_up = Clock::now() + kRunLimit;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > give_up) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    poll(nullptr, 0, 10);  // nothing to wait on for its end; look again shortly
  }
  return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The same 99 reads by rigctl (select, frequency, mode), one process fed from standard input.
/// Its time runs from its first select frame to the last answer, as the simulator logged them,
/// which leaves its start-up probing out. nullopt when rigctl is not installed.
std::optional<Measurement> TimeRigctlReads(int baud_rate) {
  if (access(kRigctl, X_OK) != 0) return std::nullopt;
  ScratchDirectory directory;
  directory.WriteFile("memories.frq", NinetyNineMemories());
  SimulatedReceiver receiver(directory.Path(), {"--pace", "--baud", std::to_string(baud_rate),
                                                "--memories", directory.PathOf("memories.frq")});
  std::string batch = "set_cache 0\n";
  for (int n = 1; n <= kMemories; ++n) batch += "E " + std::to_string(n) + "\nf\nm\n";
  if (!RunRigctl(receiver.DevicePath(), baud_rate, batch)) {
    throw std::runtime_error("rigctl did not finish its 99 reads");
  }
  std::vector<LoggedFrame> frames = receiver.Frames();
  // The reads begin with the select frame of memory 1: command 08, data 01.
  size_t first = 0;
  while (first < frames.size() &&
         !(frames[first].from_controller && frames[first].Command() == 0x08 &&
           frames[first].bytes.size() == 7 && frames[first].bytes[5] == 0x01)) {
    ++first;
  }
  if (first == frames.size()) throw std::runtime_error("rigctl never selected memory 1");
  const std::vector<LoggedFrame> reads(frames.begin() + static_cast<long>(first), frames.end());
  Measurement result;
  result.what = "rigctl read 99";
  result.baud_rate = baud_rate;
  result.link = LinkUseOf(reads);
  RequireOnePass(result.what, reads);
  RequireWithinClocks(result);
  return result;
}

std::string Figure(std::optional<double> value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

void PrintTable(const std::vector<Measurement>& rows,
                const std::vector<std::pair<Measurement, Measurement>>& comparisons) {
  std::printf("\n%-20s %6s %8s %8s %8s %8s %10s %10s\n", "", "bit/s", "bytes", "wire s", "wall s",
              "link s", "wall/wire", "link/wire");
  for (const auto& row : rows) {
    std::optional<double> wall_ratio;
    if (row.wall_seconds) wall_ratio = *row.wall_seconds / row.WireSeconds();
    std::printf("%-20s %6d %8ld %8.2f %8s %8.2f %10s %10.3f\n", row.what.c_str(), row.baud_rate,
                row.link.wire_bytes, row.WireSeconds(), Figure(row.wall_seconds, "%.2f").c_str(),
                row.link.seconds, Figure(wall_ratio, "%.3f").c_str(),
                row.link.seconds / row.WireSeconds());
  }
  if (comparisons.empty()) return;
  std::printf("\n%-20s %6s %9s %9s %14s\n", "99 reads, link s", "bit/s", "chanbox", "rigctl",
              "chanbox/rigctl");
  for (const auto& [ours, theirs] : comparisons) {
    std::printf("%-20s %6d %9.2f %9.2f %14.3f\n", "", ours.baud_rate, ours.link.seconds,
                theirs.link.seconds, ours.link.seconds / theirs.link.seconds);
  }
}

int Run(const std::vector<int>& speeds) {
  std::vector<Measurement> rows;
  std::vector<std::pair<Measurement, Measurement>> comparisons;
  bool have_rigctl = true;
  for (int baud_rate : speeds) {
    std::fprintf(stderr, "%d bit/s: chanbox retrieve...\n", baud_rate);
    Measurement retrieval = TimeRetrieval(baud_rate);
    rows.push_back(retrieval);
    std::fprintf(stderr, "%d bit/s: chanbox write...\n", baud_rate);
    rows.push_back(TimeWrite(baud_rate));
    std::fprintf(stderr, "%d bit/s: rigctl reads...\n", baud_rate);
    if (std::optional<Measurement> rigctl = TimeRigctlReads(baud_rate)) {
      rows.push_back(*rigctl);
      comparisons.emplace_back(retrieval, *rigctl);
    } else {
      have_rigctl = false;
    }
  }
  std::printf(
      "Simulated IC-R7000 pacing every byte at the line speed, answering at once.\n"
      "Every transfer moved all 99 memories in one pass: no NG, no retry, no recovery.\n"
      "wire s: no clock; the bytes on the wire (both directions, %d bits a byte) at that\n"
      "        speed, the physical limit.\n"
      "wall s: this benchmark's clock, from chanbox's menu key to its menu drawn again.\n"
      "link s: the simulator's clock, from the first frame it received to the last byte of\n"
      "        its last answer leaving it (for rigctl from its select of memory 1, which\n"
      "        leaves its start-up probing out).\n",
      kBitsPerByte);
  PrintTable(rows, comparisons);
  if (!have_rigctl) std::printf("\nrigctl (libhamlib-utils) is not installed: no comparison.\n");
  return 0;
}

}  // namespace
}  // namespace chanbox::bench

int main(int argc, char** argv) {
  std::vector<int> speeds;
  for (int n = 1; n < argc; ++n) speeds.push_back(std::atoi(argv[n]));
  if (speeds.empty()) speeds = {9600, 1200};
  try {
    return chanbox::bench::Run(speeds);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "chanbox_bench: %s\n", failure.what());
    return 1;
  }
}
