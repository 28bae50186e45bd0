#include "cli/cli_progress.h"

#include <algorithm>
#include <cstdio>

#include "cli/cli_table.h"

namespace chanbox {
namespace {

constexpr int kBarWidth = 20;

std::string Counter(const ProgressPoint& point) {
  return std::to_string(point.done) + "/" + std::to_string(point.total);
}

}  // namespace

std::string ClockTimeText(std::chrono::milliseconds duration) {
  long long seconds = std::max<long long>(0, (duration.count() + 500) / 1000);
  char text[32];
  if (seconds >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
  }
  return text;
}

std::optional<std::chrono::milliseconds> RemainingTime(const ProgressPoint& point) {
  if (point.done <= 0) return std::nullopt;
  int left = std::max(0, point.total - point.done);
  return std::chrono::milliseconds(point.elapsed.count() * left / point.done);
}

std::string ProgressBarLine(const ProgressPoint& point) {
  int filled = point.total > 0 ? std::clamp(point.done * kBarWidth / point.total, 0, kBarWidth) : 0;
  std::optional<std::chrono::milliseconds> remaining = RemainingTime(point);
  std::string line = "memory " + std::to_string(point.channel) + "  " +
                     FrequencyText(point.frequency) + " MHz  [" + std::string(filled, '#') +
                     std::string(kBarWidth - filled, '-') + "]  " + Counter(point) + "  " +
                     ClockTimeText(point.elapsed) + " elapsed  " +
                     (remaining ? ClockTimeText(*remaining) : std::string("-:--")) + " left";
  if (line.size() > 79) line.resize(79);
  return line;
}

std::string ProgressPlainLine(const ProgressPoint& point) {
  return "memory " + std::to_string(point.channel) + " (" + Counter(point) +
         "): " + FrequencyText(point.frequency) + " MHz";
}

ProgressReporter::ProgressReporter(std::ostream& out, bool terminal, Clock& clock, int total,
                                   std::string phase)
    : out_(out),
      terminal_(terminal),
      clock_(clock),
      start_(clock.Now()),
      total_(total),
      phase_(phase.empty() ? "" : phase + " ") {}

void ProgressReporter::Update(int channel, Frequency frequency) {
  ++done_;
  ProgressPoint point{done_, total_, channel, frequency,
                      std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - start_)};
  // One insertion a line: standard error is unbuffered, and each piece would be a write of
  // its own.
  if (!terminal_) {
    out_ << (phase_ + ProgressPlainLine(point) + '\n') << std::flush;
    return;
  }
  std::string line = phase_ + ProgressBarLine(point);
  if (line.size() > 79) line.resize(79);
  size_t width = line.size();
  if (width < shown_width_) line.append(shown_width_ - width, ' ');
  shown_width_ = width;
  out_ << ('\r' + line) << std::flush;
}

void ProgressReporter::Finish() {
  if (terminal_ && shown_width_ > 0) out_ << '\n' << std::flush;
  shown_width_ = 0;
}

}  // namespace chanbox
