// The command line as a listener uses it: --simulate without a second terminal, the port and
// speed detect found kept for every directory, a working directory that cannot be written,
// and a frame trace to attach to a bug report.

#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/chanbox_session.h"
#include "e2e/command_run.h"
#include "e2e/expected_files.h"
#include "e2e/private_config_directory.h"
#include "e2e/programs_for_nobody.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_harness.h"
#include "support/child_process.h"

namespace chanbox::e2e {
namespace {

using chanbox::testing::RunningAsRoot;

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The simulators chanbox started that outlive it: with this process as the subreaper, a
// chanbox-sim left behind becomes its child.
class LeftoverSimulators {
 public:
  // The role has to be taken before chanbox is started: an orphan is handed to its nearest living
  // subreaper at the moment its parent ends, and without one it would go to init, where Running()
  // could not tell it by its parent.
  LeftoverSimulators() { prctl(PR_SET_CHILD_SUBREAPER, 1); }
  // Gives the role back, then collects children that have already ended. With WNOHANG the loop
  // stops at 0 (children left, none of them ended) as well as at -1 (no children), so it does not
  // block on one still running.
  ~LeftoverSimulators() {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }
  // The children named chanbox-sim, after waiting (bounded) for any that is ending anyway.
  int Count() {
    int count = 0;
    // At most 100 looks 20 ms apart, so about two seconds before a simulator that is still there
    // counts as left behind.
    for (int tries = 0; tries < 100; ++tries) {
      // Reaping comes before the look at /proc, because an ended child stays listed there under
      // its name and parent until it is waited for and would be counted as running. The -1 takes
      // any child of this process, so a caller has to collect the exit status of its own children
      // before calling Count().
      while (waitpid(-1, nullptr, WNOHANG) > 0) {
      }
      count = Running();
      if (count == 0) return 0;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return count;
  }

 private:
  static int Running() {
    int count = 0;
    std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    // Entries that are not processes, and processes that end during the walk, give no readable
    // stat line; the extraction below then fails and they are passed over.
    while (dirent* entry = readdir(proc.get())) {
      std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
      std::string pid, name, state;
      long parent = 0;
      // The line starts like "4321 (chanbox-sim) S 4300": pid, name in parentheses, state, parent.
      // Splitting at blanks works for this name because it contains none. The parent check keeps
      // simulators of other test processes out of the count.
      if (stat >> pid >> name >> state >> parent && parent == getpid() && name == "(chanbox-sim)") {
        ++count;
      }
    }
    return count;
  }
};

TEST(Simulate, BackupAndRestoreRunWithoutARadioAndLeaveNoSimulatorBehind) {
  ScratchDirectory directory;
  LeftoverSimulators leftovers;
  CommandResult backup = RunChanbox({"--simulate", "backup", "mem.frq"}, directory.Path());
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_EQ(directory.ReadFile("mem.frq"), BuiltInMemoriesFile());
  EXPECT_EQ(leftovers.Count(), 0);

  // Two filled lines with a blank one between them: 2 memories are programmed and the other 99 - 2
  // = 97 are cleared, the numbers expected below.
  directory.WriteFile("new.frq", "145.5000\tFM\tCall\r\n\r\n50.1000\tAM\r\n");
  CommandResult restore = RunChanbox(
      {"restore", "new.frq", "--simulate", "--yes", "--verify", "--backup", "before.frq"},
      directory.Path());
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_TRUE(Contains(restore.out, "Programmed 2 memories and cleared 97 from new.frq."))
      << Describe(restore);
  EXPECT_TRUE(Contains(restore.out, "Verified 99 memories")) << Describe(restore);
  // The copy equals the built-in memories, so it was taken before the restore wrote anything.
  EXPECT_EQ(directory.ReadFile("before.frq"), BuiltInMemoriesFile());
  EXPECT_EQ(leftovers.Count(), 0);

  // Status 0 means no difference from mem.frq, which holds the built-in memories. The restore
  // above changed its own simulator only; had that one been used again, 97 cleared memories would
  // show up here.
  CommandResult diff = RunChanbox({"diff", "mem.frq", "radio", "--simulate"}, directory.Path());
  EXPECT_EQ(diff.exit_status, 0) << Describe(diff) << "a fresh simulator each run";
  EXPECT_FALSE(KeptSettings()) << "nothing of a simulated receiver is kept";
  EXPECT_EQ(leftovers.Count(), 0);
}

TEST(Simulate, ASignalInTheMiddleStopsTheSimulatorToo) {
  ScratchDirectory directory;
  directory.WriteFile("new.frq", "145.5000\tFM\tCall\r\n");
  LeftoverSimulators leftovers;
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    VirtualTerminal terminal;
    // The question on the terminal holds the restore, with its simulator running.
    terminal.Start({kChanboxBinary, "restore", "new.frq", "--simulate"}, directory.Path());
    // Waiting for the question makes sure the signal arrives in the middle of the restore and not
    // during start-up.
    ASSERT_TRUE(ShowsTextAnywhere(terminal, "Are you sure this is what you want to do? [y/N]"));
    terminal.Signal(signal_number);
    std::optional<int> status = terminal.WaitForExit();
    ASSERT_TRUE(status.has_value());
    // The program has to exit by itself with 128 plus the signal, for example 128 + 15 = 143 for
    // SIGTERM; being killed by the signal would fail WIFEXITED.
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 128 + signal_number) << *status;
    // Comes after WaitForExit(), since Count() reaps any child and could otherwise take the
    // terminal's exit status.
    EXPECT_EQ(leftovers.Count(), 0);
  }
}

// The progress on the terminal it is drawn on: every redraw within the window's width, so that
// nothing wraps, at 50 columns as at 80.
TEST(Progress, FitsTheTerminalItIsDrawnOn) {
  ScratchDirectory directory;
  directory.WriteFile("new.frq", "145.5000\tFM\tCall\r\n");
  for (int columns : {50, 80}) {
    SCOPED_TRACE(columns);
    VirtualTerminal terminal(25, columns);
    terminal.Start({kChanboxBinary, "restore", "new.frq", "--simulate", "--yes", "--verify"},
                   directory.Path());
    std::optional<int> status = terminal.WaitForExit(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(ExitedWith(*status, 0)) << terminal.Output();
    const std::string& output = terminal.Output();
    EXPECT_TRUE(Contains(output, "\rverifying memory 99")) << output;
    EXPECT_TRUE(Contains(output, "empty")) << "the cleared memories are empty";
    // An empty memory has to be shown as empty, not as a frequency of zero.
    EXPECT_FALSE(Contains(output, "0.0000 MHz")) << output;
    size_t start = 0;
    // Cuts the output at each carriage return or newline, so that a piece is one redraw of the
    // line. Pieces with both "memory" and a slash are taken as progress.
    while (start < output.size()) {
      const size_t end = output.find_first_of("\r\n", start);
      // Without a further line end, end is npos and the length is huge; substr() cuts it to what
      // is left.
      const std::string piece = output.substr(start, end - start);
      if (piece.find("memory") != std::string::npos && piece.find('/') != std::string::npos) {
        // Strictly less than the width: at 50 columns a redraw may have 49 characters, which
        // leaves the last column free.
        EXPECT_LT(piece.size(), static_cast<size_t>(columns)) << piece;
      }
      // Needed before the step below: npos + 1 is 0, which would start the walk over without end.
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
}

TEST(KeptSettings, WhatDetectFoundIsEveryDirectorysUntilChanged) {
  ScratchDirectory shack;
  ScratchDirectory elsewhere;
  SimulatedReceiver receiver(shack.Path(), {"--baud", "1200"});
  CommandResult detect =
      RunChanbox({"detect", "--port", receiver.DevicePath(), "--save"}, shack.Path());
  ASSERT_EQ(detect.exit_status, 0) << Describe(detect);
  EXPECT_EQ(KeptSettings(), KeptSettingsBytes(receiver.DevicePath(), 1200));
  struct stat status {};
  ASSERT_EQ(stat((PrivateConfigDirectory() + "/chanbox").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
  // With no settings file in the working directory, --save goes to the user's configuration
  // directory and creates none here.
  EXPECT_FALSE(shack.Exists("chanbox.cfg"));

  // The README's examples, in another directory: no --port, no --baud.
  CommandResult backup = RunChanbox({"backup", "mem.frq"}, elsewhere.Path());
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_EQ(elsewhere.ReadFile("mem.frq"), BuiltInMemoriesFile());
  CommandResult restore = RunChanbox({"restore", "mem.frq", "--yes", "--verify"}, elsewhere.Path());
  EXPECT_EQ(restore.exit_status, 0) << Describe(restore);

  // And the menu: it makes chanbox.cfg with the kept speed in place of 9600, and the receiver,
  // which answers only at 1200 bit/s, answers it.
  VirtualTerminal terminal;
  terminal.Start({kChanboxBinary}, elsewhere.Path());
  ASSERT_TRUE(ShowsMainMenu(terminal));
  // Frames logged so far come from the commands above; only those after key 3 show that the menu
  // reached the receiver.
  const size_t before = receiver.Frames().size();
  terminal.SendKeys("3");
  EXPECT_TRUE(terminal.WaitUntil(
      [&] {
        std::vector<LoggedFrame> frames = receiver.Frames();
        for (size_t n = before; n < frames.size(); ++n) {
          // A command 03 frame from the receiver's side is its answer to read-frequency. The
          // controller's own frames are excluded, since they prove nothing about the speed being
          // right.
          if (!frames[n].from_controller && frames[n].Command() == 0x03) return true;
        }
        return false;
      },
      std::chrono::seconds(10)))
      << terminal.ScreenDump();
  // The transfer is over once its abort hint has gone; a key sent earlier would reach the transfer
  // and not the menu.
  ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.Find("(Press <SPACE> to abort)"); },
                                 std::chrono::seconds(30)));
  ASSERT_TRUE(ShowsMainMenu(terminal));
  EXPECT_TRUE(QuitsCleanly(terminal));
  EXPECT_EQ(elsewhere.ReadFile("chanbox.cfg"), SettingsFileBytes(1200));
}

// Started where it may not write (/, a CD): the menu says once that nothing is kept there.
TEST(ReadOnlyDirectory, TheMenuStartsThereAndSaysOnceThatNothingIsKeptThere) {
  ScratchDirectory directory;
  std::vector<std::string> command = {kChanboxBinary, "--simulate"};
  if (RunningAsRoot()) {
    // Root writes into any directory: the test runs chanbox as an ordinary user instead.
    if (access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to become nobody";
    command = AsNobody(command);
  }
  // Without write permission on the directory no file can be created in it, whoever owns the
  // directory, root excepted.
  ASSERT_EQ(chmod(directory.Path().c_str(), 0555), 0);
  VirtualTerminal terminal;
  terminal.Start(command, directory.Path());
  ASSERT_TRUE(ShowsMainMenu(terminal)) << terminal.Output();
  const std::string note = "No chanbox.cfg can be made in " + directory.Path() +
                           " (Permission denied): the speed and the editor chosen here are kept "
                           "for this run only.";
  EXPECT_TRUE(ShowsSentence(terminal, note));
  // Key 9 works for the run.
  terminal.SendKeys("9nano\r");
  ASSERT_TRUE(ShowsSentence(terminal, "Your editor has been changed to nano"));
  terminal.SendKeys(" ");
  ASSERT_TRUE(ShowsMainMenu(terminal));
  EXPECT_FALSE(Contains(ScreenSentences(terminal), "can be made")) << "said once";
  EXPECT_TRUE(QuitsCleanly(terminal));
  // Write permission is put back because entries of a 0555 directory cannot be removed by an
  // ordinary owner.
  chmod(directory.Path().c_str(), 0755);
  EXPECT_FALSE(directory.Exists("chanbox.cfg"));
}

TEST(Trace, HoldsEveryFrameAndPortEventOfABackupOneLineEach) {
  ScratchDirectory directory;
  SimulatedReceiver receiver(directory.Path(), {"--transceive-every", "5"});
  const std::string trace = directory.PathOf("trace.log");
  // An existing line shows below whether the trace appends or overwrites.
  directory.WriteFile("trace.log", "an earlier run\n");
  CommandResult backup = RunChanbox(
      {"--trace", trace, "backup", "mem.frq", "--port", receiver.DevicePath()}, directory.Path());
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  const std::string text = *directory.ReadFile("trace.log");
  EXPECT_TRUE(text.starts_with("an earlier run\n")) << "appended to";
  // The time is 23 characters and a blank, so the direction sign stands at index 24, which the
  // counting below relies on.
  const std::string time = R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} )";
  // A frame line is the direction, the bytes from FE FE to FD in hex, two blanks and what became
  // of the frame.
  const std::regex frame(time + R"([<>] FE FE( [0-9A-F]{2})+ FD  (sent|echo|answer|passed over))");
  const std::regex event(time + R"(\* .+)");
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the earlier run's
  int sent = 0, echoes = 0, answers = 0, passed = 0, events = 0;
  while (std::getline(lines, line)) {
    if (std::regex_match(line, frame)) {
      // Each condition adds 1 or 0. A sent frame has to point outward and an echo inward, so a
      // wrong sign leaves the line uncounted and upsets the sums below.
      sent += line.ends_with("  sent") && line[24] == '>';
      echoes += line.ends_with("  echo") && line[24] == '<';
      answers += line.ends_with("  answer");
      passed += line.ends_with("  passed over");
    } else {
      EXPECT_TRUE(std::regex_match(line, event)) << line;
      ++events;
    }
  }
  // One echo and one answer for each frame sent: nothing was lost or sent again, even with
  // broadcasts in between.
  EXPECT_EQ(sent, echoes);
  EXPECT_EQ(sent, answers);
  EXPECT_GE(sent, 99 * 3) << "select, read frequency, read mode for each memory";
  EXPECT_GT(passed, 0) << "the receiver's broadcasts";
  EXPECT_TRUE(Contains(text, "* chanbox ")) << text.substr(0, 300);
  EXPECT_TRUE(Contains(text, " * open " + receiver.DevicePath() + " at 9600 bit/s\n"));
  EXPECT_TRUE(Contains(text, " > FE FE 08 F1 08 01 FD  sent\n")) << "memory 1 selected";
  EXPECT_TRUE(text.ends_with(" * close " + receiver.DevicePath() + "\n")) << text;

  struct stat status {};
  const std::string fresh = directory.PathOf("fresh.log");
  // The exit status is left unchecked because only the new file's mode matters. A new name is
  // needed: trace.log was created by the test itself, so its mode says nothing about chanbox.
  RunChanbox({"detect", "--port", receiver.DevicePath(), "--trace", fresh}, directory.Path());
  ASSERT_EQ(stat(fresh.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "it may hold the user's memories";
}

TEST(Trace, OfTheMenuHoldsItsFrames) {
  ScratchDirectory directory;
  const std::string trace = directory.PathOf("menu.log");
  VirtualTerminal terminal;
  terminal.Start({kChanboxBinary, "--simulate", "--trace", trace}, directory.Path());
  ASSERT_TRUE(ShowsMainMenu(terminal));
  terminal.SendKeys("3");
  // Reads the file while chanbox is still running, so frames have to reach it as they happen and
  // not at exit. The memory number is written as two decimal digits in one byte, 99 as 99. Until
  // the file exists, value_or gives an empty text and the wait goes on.
  ASSERT_TRUE(terminal.WaitUntil(
      [&] {
        return Contains(directory.ReadFile("menu.log").value_or(""),
                        "> FE FE 08 F1 08 99 FD  sent\n");
      },
      std::chrono::seconds(30)));
  ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.Find("(Press <SPACE> to abort)"); },
                                 std::chrono::seconds(30)));
  ASSERT_TRUE(ShowsMainMenu(terminal));
  EXPECT_TRUE(QuitsCleanly(terminal));
  const std::string text = *directory.ReadFile("menu.log");
  EXPECT_TRUE(Contains(text, "* simulated receiver started on /dev/pts/")) << text.substr(0, 400);
  EXPECT_TRUE(Contains(text, " > FE FE 08 F1 08 80 FD  sent\n")) << "memory 80 selected";
  EXPECT_TRUE(Contains(text, " > FE FE 08 F1 08 99 FD  sent\n"));
  // Key 3 reads memories 80 to 99, so the one just below must not be selected.
  EXPECT_FALSE(Contains(text, " > FE FE 08 F1 08 79 FD  sent\n"));
}

}  // namespace
}  // namespace chanbox::e2e
