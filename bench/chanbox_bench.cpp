// How close the real program comes to the speed of the line. chanbox-sim paces every byte at
// the line's speed and answers without delay, so the bytes on the wire set a physical limit;
// the program's 99-memory retrieval and write are timed through its menu in a virtual
// terminal, its command-line backup as a script runs it, directly and through ser2net on this
// machine (with its system calls counted in runs of their own), and Hamlib's rigctl does the
// same 99 reads on the same simulator for comparison. Beside them, a simulated IC-R9000's 1000
// memories are backed up and restored by the library's transfer loops.
//
//   make bench       (or build/chanbox_bench [--r9000-only | --changed-only]
//                                          [--r9000-memories N] [SPEED ...])
//
// Without speeds the menu and rigctl rows run at 9600 and 1200 bit/s, the command line's at
// 9600 and 19200, the IC-R9000's at 1200 and 9600; with speeds, every row at each speed given.
// --r9000-only runs the IC-R9000's rows alone; --r9000-memories N moves its memories 0 to N-1
// instead of all 1000 (at 1200 bit/s the 1000 take some 14 minutes of wire for the pair). The
// IC-R8600's 10 000-memory restore --changed (50 edits) against a plain restore runs at its
// 115200 bit/s whatever the speeds; --changed-only runs those two rows alone.
//
// Not a test: nothing here asserts on time. It reports only what it measured: a run whose
// transfer did not move all its memories, met an NG or a recovery, or took less time than its
// bytes need on the wire fails with status 1 and no figures.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench_rows.h"
#include "e2e/scratch_directory.h"

namespace chanbox::bench {
namespace {

struct Plan {
  std::vector<int> menu_speeds;
  std::vector<int> command_line_speeds;
  std::vector<int> r9000_speeds;
  int r9000_memories = 1000;
  // The IC-R8600's restore --changed against a plain restore, at its 115200 bit/s alone.
  bool changed_restore = true;
};

// The IC-R9000's transfers are to come within this of the time their bytes take on the wire.
constexpr double kR9000Target = 1.02;

std::string Figure(std::optional<double> value, const char* format) {
  if (!value) return "-";
  char text[32];
  std::snprintf(text, sizeof text, format, *value);
  return text;
}

void PrintTable(const std::vector<Measurement>& rows,
                const std::vector<std::pair<Measurement, Measurement>>& comparisons) {
  std::printf("\n%-20s %6s %8s %8s %8s %8s %10s %10s %9s %6s\n", "", "bit/s", "bytes", "wire s",
              "wall s", "link s", "wall/wire", "link/wire", "calls/mem", "start");
  for (const auto& row : rows) {
    std::optional<double> wall_ratio;
    if (row.wall_seconds) wall_ratio = *row.wall_seconds / row.WireSeconds();
    std::printf(
        "%-20s %6d %8ld %8.2f %8s %8.2f %10s %10.3f %9s %6s\n", row.what.c_str(), row.baud_rate,
        row.link.wire_bytes, row.WireSeconds(), Figure(row.wall_seconds, "%.2f").c_str(),
        row.link.seconds, Figure(wall_ratio, "%.3f").c_str(), row.link.seconds / row.WireSeconds(),
        Figure(row.calls_per_memory, "%.1f").c_str(), Figure(row.calls_at_start, "%.0f").c_str());
  }
  bool memory_shown = false;
  for (const auto& row : rows) {
    if (!row.max_rss_mb) continue;
    if (!memory_shown) std::printf("\n%-24s %12s %12s\n", "resident MiB", "VmHWM", "ru_maxrss");
    memory_shown = true;
    std::printf("%-24s %12s %12.1f\n", row.what.c_str(), Figure(row.high_water_mb, "%.1f").c_str(),
                *row.max_rss_mb);
  }
  if (comparisons.empty()) return;
  std::printf("\n%-20s %6s %9s %9s %14s\n", "99 reads, link s", "bit/s", "chanbox", "rigctl",
              "chanbox/rigctl");
  for (const auto& [ours, theirs] : comparisons) {
    std::printf("%-20s %6d %9.2f %9.2f %14.3f\n", "", ours.baud_rate, ours.link.seconds,
                theirs.link.seconds, ours.link.seconds / theirs.link.seconds);
  }
}

void PrintR9000Table(const std::vector<Measurement>& rows) {
  if (rows.empty()) return;
  std::printf("\n%-20s %6s %8s %8s %8s %8s %10s %10s %7s %9s %9s %9s\n", "", "bit/s", "bytes",
              "wire s", "wall s", "link s", "wall/wire", "link/wire", "target", "gap ms/m",
              "turn ms", "cpu ms/m");
  for (const auto& row : rows) {
    const double wire = row.WireSeconds();
    const double wall = row.wall_seconds.value_or(0);
    std::printf(
        "%-20s %6d %8ld %8.2f %8.2f %8.2f %10.3f %10.3f %7.2f %9.2f %9s %9s\n", row.what.c_str(),
        row.baud_rate, row.link.wire_bytes, wire, wall, row.link.seconds, wall / wire,
        row.link.seconds / wire, kR9000Target, (wall - wire) * 1000 / row.memories,
        (Figure(row.turnaround_ms, "%.2f") + "/" + Figure(row.longest_turnaround_ms, "%.1f"))
            .c_str(),
        Figure(row.processor_ms_per_memory, "%.2f").c_str());
  }
}

void PrintLegend() {
  std::printf(
      "Simulated IC-R7000 pacing every byte at the line speed, answering at once.\n"
      "Every transfer moved all 99 memories in one pass: no NG, no retry, no recovery.\n"
      "The rfc2217:// and tcp:// rows go through ser2net on this machine in front of the same\n"
      "line, configured as the README says (chardelay: false); the chardelay row has ser2net's\n"
      "default, holding what the line gives for two characters' time (1 ms at least).\n"
      "wire s:    no clock; the bytes on the wire (both directions, %d bits a byte) at that\n"
      "           speed, the physical limit.\n"
      "wall s:    this benchmark's clock: menu rows from chanbox's menu key to its menu drawn\n"
      "           again; backup rows the whole command, from its start to its end, the run\n"
      "           of median wall time among 5.\n"
      "link s:    the simulator's clock, from the first frame it received to the last byte of\n"
      "           its last answer leaving it (for rigctl from its select of memory 1, which\n"
      "           leaves its start-up probing out).\n"
      "calls/mem: the system calls of the chanbox process for each memory: what a backup of\n"
      "           all 99 makes beyond one of the 20 scan memories, divided by the 79 between;\n"
      "start:     the rest, made once by the command whatever it reads (the port's open with\n"
      "           its lock and the search through /proc for programs holding the device, or\n"
      "           the connection and its setup; the signal guard, the file's save); both\n"
      "           counted for each backup row, in runs of their own",
      kBitsPerByte);
  if (const std::optional<SystemCallCounter>& counter = CallCounter()) {
    std::printf(" by %s.\n", counter->Name().c_str());
  } else {
    std::printf(";\n           neither perf nor strace counts them here.\n");
  }
}

void PrintR9000Legend(const Plan& plan) {
  std::printf(
      "\nSimulated IC-R9000 (chanbox-sim --model IC-R9000), paced the same way: its memories\n"
      "0 to %d (ten bands in turn, every mode and filter, above 1 GHz too) backed up into a\n"
      "buffer and restored into a blank receiver by the library's transfer loops on the real\n"
      "serial port, each in one clean pass, read back and compared.\n"
      "wall s:    this benchmark's clock around the transfer alone (the commands' start and\n"
      "           file are in the IC-R7000's backup rows above); target: wall/wire at most %.2f.\n"
      "gap ms/m:  wall s less wire s, for each memory.\n"
      "turn ms:   from an answer's last byte leaving the simulator to chanbox's next frame\n"
      "           reaching it, the mean and the longest, in milliseconds: the wire idle\n"
      "           between two exchanges.\n"
      "cpu ms/m:  the processor time (user and system) chanbox's code took for each memory;\n"
      "           the rest of a turn-around is the pseudo-terminal's hop and waiting for a\n"
      "           processor.\n",
      plan.r9000_memories - 1, kR9000Target);
}

std::vector<Measurement> RunR9000(const Plan& plan) {
  std::vector<Measurement> rows;
  for (int baud_rate : plan.r9000_speeds) {
    std::fprintf(stderr, "%d bit/s: IC-R9000 backup of %d memories...\n", baud_rate,
                 plan.r9000_memories);
    rows.push_back(TimeR9000Backup(baud_rate, plan.r9000_memories));
    std::fprintf(stderr, "%d bit/s: IC-R9000 restore of %d memories...\n", baud_rate,
                 plan.r9000_memories);
    rows.push_back(TimeR9000Restore(baud_rate, plan.r9000_memories));
  }
  return rows;
}

int Run(const Plan& plan) {
  std::vector<Measurement> rows;
  std::vector<std::pair<Measurement, Measurement>> comparisons;
  bool have_rigctl = true;
  for (int baud_rate : plan.menu_speeds) {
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
  bool have_ser2net = true;
  for (int baud_rate : plan.command_line_speeds) {
    std::fprintf(stderr, "%d bit/s: chanbox backup...\n", baud_rate);
    rows.push_back(TimeCommandLineBackup(baud_rate));
    for (Route route : {Route::kRfc2217, Route::kRawTcp, Route::kRfc2217CharDelay}) {
      std::fprintf(stderr, "%d bit/s: chanbox backup through ser2net...\n", baud_rate);
      if (std::optional<Measurement> through = TimeBackupThroughSer2net(baud_rate, route)) {
        rows.push_back(*through);
      } else {
        have_ser2net = false;
      }
    }
  }
  if (plan.changed_restore) {
    for (const Measurement& row : TimeChangedRestore()) rows.push_back(row);
  }
  const std::vector<Measurement> r9000_rows = RunR9000(plan);
  if (!rows.empty()) {
    PrintLegend();
    PrintTable(rows, comparisons);
  }
  if (!r9000_rows.empty()) {
    PrintR9000Legend(plan);
    PrintR9000Table(r9000_rows);
  }
  if (!have_rigctl) std::printf("\nrigctl (libhamlib-utils) is not installed: no comparison.\n");
  if (!have_ser2net) std::printf("\nser2net is not installed: no rows through it.\n");
  if (plan.changed_restore) {
    std::printf(
        "\nThe restore rows: an IC-R8600 on the same paced line, its 10 000 memories written by\n"
        "a plain restore of a CSV file, then 50 of them edited and the file restored with\n"
        "--changed: every memory read, the 50 alone written. Between them, the receiver the\n"
        "plain restore filled backed up by `chanbox backup FILE.csv`: group 1 alone\n"
        "(--memories 100-199, the run of median wall time among 3; target wall/wire at most\n"
        "1.05) and all 10 000 memories, each read and saved once. resident MiB: the most the\n"
        "backup held resident, its VmHWM as last seen every 10 ms (a lower bound; target at\n"
        "most 10 MB) and wait4's ru_maxrss (an upper bound, with the fork's copy of this\n"
        "benchmark's pages).\n");
  }
  return 0;
}

}  // namespace
}  // namespace chanbox::bench

// A whole number from 1 to `most`, or nullopt.
std::optional<int> CountArgument(const char* text, int most) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > most) return std::nullopt;
  return static_cast<int>(value);
}

int main(int argc, char** argv) {
  using chanbox::bench::Plan;
  Plan plan{{9600, 1200}, {9600, 19200}, {1200, 9600}};
  bool r9000_only = false;
  bool changed_only = false;
  std::vector<int> speeds;
  for (int n = 1; n < argc; ++n) {
    const std::string argument = argv[n];
    std::optional<int> value;
    if (argument == "--r9000-only") {
      r9000_only = true;
    } else if (argument == "--changed-only") {
      changed_only = true;
    } else if (argument == "--r9000-memories" && n + 1 < argc &&
               (value = CountArgument(argv[n + 1], 1000))) {
      plan.r9000_memories = *value;
      ++n;
    } else if ((value = CountArgument(argv[n], 1'000'000))) {
      speeds.push_back(*value);
    } else {
      std::fprintf(stderr,
                   "usage: chanbox_bench [--r9000-only | --changed-only] [--r9000-memories "
                   "1-1000] [SPEED ...]\n");
      return 2;
    }
  }
  if (!speeds.empty()) plan.menu_speeds = plan.command_line_speeds = plan.r9000_speeds = speeds;
  if (r9000_only) {
    plan.menu_speeds = plan.command_line_speeds = {};
    plan.changed_restore = false;
  }
  if (changed_only) plan.menu_speeds = plan.command_line_speeds = plan.r9000_speeds = {};
  // The runs keep to settings of their own: a port or speed the user kept for their receiver
  // must not change what is measured, nor be changed by it.
  const chanbox::e2e::ScratchDirectory settings;
  setenv("XDG_CONFIG_HOME", settings.Path().c_str(), 1);
  try {
    return chanbox::bench::Run(plan);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "chanbox_bench: %s\n", failure.what());
    return 1;
  }
}
