#pragma once
// Progress of a transfer on standard error: a bar redrawn in place on a terminal, one plain
// line per channel for a log or a pipe.

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

#include "base/frequency.h"
#include "platform/clock.h"

namespace chanbox {

/// Where a transfer stands after one more channel.
struct ProgressPoint {
  int done = 0;   // channels finished, this one included
  int total = 0;  // channels of the whole transfer
  int channel = 0;
  Frequency frequency;
  std::chrono::milliseconds elapsed{0};
};

/// "0:07", "12:34", "1:02:03"; a negative time counts as 0.
std::string ClockTimeText(std::chrono::milliseconds duration);
/// The time still to go at the pace so far; nullopt before the first channel is done.
std::optional<std::chrono::milliseconds> RemainingTime(const ProgressPoint& point);
/// One line of at most 79 characters: "memory 12  145.5000 MHz  [#####-----]  12/99  0:03
/// elapsed  0:21 left".
std::string ProgressBarLine(const ProgressPoint& point);
/// "memory 12 (12/99): 145.5000 MHz".
std::string ProgressPlainLine(const ProgressPoint& point);

/// Writes the progress of one transfer to a stream.
class ProgressReporter {
 public:
  /// `terminal`: the stream is a terminal, so the bar is redrawn in place. `phase` ("writing",
  /// "verifying"), when not empty, starts every line, for a run of more than one transfer.
  ProgressReporter(std::ostream& out, bool terminal, Clock& clock, int total,
                   std::string phase = "");
  /// One more channel done.
  void Update(int channel, Frequency frequency);
  /// Ends the bar's line, so that what follows starts on a line of its own.
  void Finish();

 private:
  std::ostream& out_;
  bool terminal_;
  Clock& clock_;
  std::chrono::steady_clock::time_point start_;
  int total_;
  std::string phase_;
  int done_ = 0;
  size_t shown_width_ = 0;  // the bar's width on the screen, to blank what a shorter one leaves
};

}  // namespace chanbox
