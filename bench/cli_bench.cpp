// The command line's rows: `chanbox backup FILE --port PTY --baud N --quiet` as a script runs
// it, timed from its start to its end, then run once more to count its system calls.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "e2e/scratch_directory.h"
#include "process_run.h"
#include "system_call_counter.h"

namespace chanbox::bench {
namespace {

// A 99-memory backup at 1200 bit/s takes some 36 s; far beyond that, the run has gone wrong.
constexpr std::chrono::seconds kRunLimit{180};

// One backup into a fresh directory from a paced simulator holding the 99 memories (the scan
// memories alone with `scan_only`), under `counter` when given; the count then goes to `calls`.
Measurement RunBackup(int baud_rate, const SystemCallCounter* counter, std::optional<long>* calls,
                      bool scan_only = false) {
  e2e::ScratchDirectory directory;
  directory.WriteFile("memories.frq", NinetyNineMemories());
  e2e::SimulatedReceiver receiver(directory.Path(),
                                  {"--pace", "--memories", directory.PathOf("memories.frq")});
  std::vector<std::string> command = {CHANBOX_BINARY,
                                      "backup",
                                      "backup.frq",
                                      "--port",
                                      receiver.DevicePath(),
                                      "--baud",
                                      std::to_string(baud_rate),
                                      "--quiet"};
  if (scan_only) command.push_back("--scan-only");
  const std::string count_file = directory.PathOf("calls.txt");
  if (counter != nullptr) command = counter->Counted(command, count_file);
  const ProcessRun run = RunProcess(command, directory.Path(), kRunLimit);

  Measurement measured;
  measured.what = "chanbox backup 99";
  measured.baud_rate = baud_rate;
  Require(run.exit_status == 0,
          measured.what + ": it failed (exit status " +
              (run.exit_status ? std::to_string(*run.exit_status) : std::string("none")) +
              "): " + run.errors);
  // --quiet leaves only errors, a recovered port error among them: anything said is a fault.
  Require(run.errors.empty(), measured.what + ": it reported: " + run.errors);
  if (!scan_only) {
    Require(directory.ReadFile("backup.frq") == NinetyNineMemories(),
            measured.what + ": the file does not hold the receiver's 99 memories");
    const std::vector<e2e::LoggedFrame> frames = receiver.Frames();
    measured.link = LinkUseOf(frames);
    RequireOnePass(measured.what, frames);
    if (counter == nullptr) measured.wall_seconds = run.seconds;
    RequireWithinClocks(measured);
  }
  if (calls != nullptr) {
    *calls = counter->CountIn(directory.ReadFile("calls.txt").value_or(""));
    Require(calls->has_value(), measured.what + ": " + counter->Name() + " gave no count");
  }
  return measured;
}

}  // namespace

const std::optional<SystemCallCounter>& CallCounter() {
  static const std::optional<SystemCallCounter> counter = SystemCallCounter::Find();
  return counter;
}

Measurement TimeCommandLineBackup(int baud_rate) {
  Measurement measured = RunBackup(baud_rate, nullptr, nullptr);
  if (const std::optional<SystemCallCounter>& counter = CallCounter()) {
    // A memory's calls are what 79 more memories add; what is left is the start and the end
    // (the port's open with its lock and the search for programs that hold it, the signal
    // guard, the file's save), the same for one memory or 99.
    constexpr int kScanMemories = 20;
    std::optional<long> all;
    std::optional<long> scan;
    RunBackup(baud_rate, &*counter, &all);
    RunBackup(baud_rate, &*counter, &scan, true);
    const double per_memory =
        static_cast<double>(*all - *scan) / static_cast<double>(kMemories - kScanMemories);
    measured.calls_per_memory = per_memory;
    measured.calls_at_start = static_cast<double>(*all) - per_memory * kMemories;
  }
  return measured;
}

}  // namespace chanbox::bench
