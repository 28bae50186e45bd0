// The menu's rows: a 99-memory retrieval (key "1") and write (key "2") by the real program in a
// virtual terminal, timed from the key to the menu drawn again.

#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "e2e/scratch_directory.h"
#include "e2e/terminal_harness.h"

namespace chanbox::bench {
namespace {

using e2e::ScratchDirectory;
using e2e::SimulatedReceiver;
using e2e::VirtualTerminal;
using Clock = std::chrono::steady_clock;

// Bounds for a run that has gone wrong; a 99-memory write at 1200 bit/s takes under a minute.
constexpr std::chrono::seconds kRunLimit{180};
constexpr std::chrono::seconds kPromptLimit{5};

const char kRecoveryMessage[] = "COM port error detected";
const char kNgScreen[] = "*** ERROR ***";

std::string SettingsFile(int baud_rate) {
  std::string line = " " + std::to_string(baud_rate) + " ";
  line.resize(14, ' ');
  return line + "vi\r\n";
}

void Require(bool condition, const std::string& what, const VirtualTerminal& terminal) {
  if (!condition) throw std::runtime_error(what + "\n" + terminal.ScreenDump());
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
    const std::vector<e2e::LoggedFrame> frames = receiver_->Frames();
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

}  // namespace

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

}  // namespace chanbox::bench
