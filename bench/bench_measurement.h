#pragma once
// What one row of the benchmark measured, and the checks every row passes before any figure
// is shown: one clean pass over the 99 memories, and no clock faster than the wire.

#include <optional>
#include <string>
#include <vector>

#include "e2e/simulator_harness.h"

namespace chanbox::bench {

inline constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
inline constexpr int kMemories = 99;

struct LinkUse {
  long wire_bytes = 0;  // every byte on the wire, both directions
  // The simulator's clock: from the first frame it received to the last byte of its last
  // answer leaving it.
  double seconds = 0;
};

LinkUse LinkUseOf(const std::vector<e2e::LoggedFrame>& frames);

struct Measurement {
  std::string what;
  int baud_rate = 0;
  LinkUse link;
  std::optional<double> wall_seconds;  // this program's clock around the transfer
  /// System calls of the chanbox process per memory (a run of its own, counted).
  std::optional<double> calls_per_memory;
  std::optional<double> calls_at_start;  // the calls of the start and end of the command
  int memories = kMemories;              // the memories the transfer moved
  /// From an answer's last byte leaving the simulator to chanbox's next frame reaching it:
  /// the mean and the longest, in milliseconds.
  std::optional<double> turnaround_ms;
  std::optional<double> longest_turnaround_ms;
  /// The processor time chanbox's code spent for each memory, user and system, in ms.
  std::optional<double> processor_ms_per_memory;
  /// The program's resident memory at its most, in MiB: its own high-water mark as last seen
  /// (a lower bound), and wait4's ru_maxrss (an upper bound: it counts the fork's copy of the
  /// benchmark's pages).
  std::optional<double> high_water_mb;
  std::optional<double> max_rss_mb;
  double WireSeconds() const {
    return static_cast<double>(link.wire_bytes) * kBitsPerByte / baud_rate;
  }
};

/// Throws std::runtime_error with `what` unless `condition` holds.
void Require(bool condition, const std::string& what);
/// The frames are one clean pass over memories first to last: each selected once, in order (a
/// retry or a recovery selects again), and no NG answer. A memory number is one BCD byte below
/// 100, two from 100 on (the high pair first).
void RequireOnePass(const std::string& what, const std::vector<e2e::LoggedFrame>& frames,
                    int first = 1, int last = kMemories);
/// Figures that cannot be: no transfer is faster than its bytes on the wire.
void RequireWithinClocks(const Measurement& measured);

/// 99 memories across the bands a listener keeps, all within the range a write programs, as
/// a frequency file.
std::string NinetyNineMemories();

}  // namespace chanbox::bench
