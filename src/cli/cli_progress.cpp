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

std::string ProgressFrequencyText(const ProgressPoint& point) {
  const std::string held =
      point.frequency.InUse() ? FrequencyText(point.frequency) + " MHz" : std::string("empty");
  return point.left_alone ? held + ", left as it is" : held;
}

namespace {

constexpr int kShortestBar = 10;
constexpr std::string_view kGap = "  ";

// One way to lay the bar line out: which of its parts it shows.
struct BarLayout {
  bool frequency;
  bool bar;
  bool elapsed;
  bool left;
};
// Richest first; the first that fits the width is drawn.
constexpr BarLayout kLayouts[] = {
    {true, true, true, true},    {true, true, false, true},    {true, false, false, true},
    {false, false, false, true}, {false, false, false, false},
};

std::string Bar(const ProgressPoint& point, int width) {
  const int filled = point.total > 0 ? std::clamp(point.done * width / point.total, 0, width) : 0;
  return "[" + std::string(filled, '#') + std::string(width - filled, '-') + "]";
}

}  // namespace

std::string ProgressBarLine(const ProgressPoint& point, int width, std::string_view phase) {
  width = std::max(width, 1);
  std::optional<std::chrono::milliseconds> remaining = RemainingTime(point);
  const std::string memory = std::string(phase) + "memory " + std::to_string(point.channel);
  for (const BarLayout& layout : kLayouts) {
    // The line without its bar, and where the bar goes.
    std::string head = memory;
    if (layout.frequency) head += std::string(kGap) + ProgressFrequencyText(point);
    std::string tail = std::string(kGap) + Counter(point);
    if (layout.elapsed) tail += std::string(kGap) + ClockTimeText(point.elapsed) + " elapsed";
    if (layout.left) {
      tail += std::string(kGap) + (remaining ? ClockTimeText(*remaining) : std::string("-:--")) +
              " left";
    }
    const int without_bar = static_cast<int>(head.size() + tail.size());
    if (!layout.bar) {
      if (without_bar <= width) return head + tail;
      continue;
    }
    // The bar takes the room there is, from its shortest to its full width.
    const int room = width - without_bar - static_cast<int>(kGap.size()) - 2;
    if (room >= kShortestBar) {
      return head + std::string(kGap) + Bar(point, std::min(room, kBarWidth)) + tail;
    }
  }
  return (memory + std::string(kGap) + Counter(point)).substr(0, static_cast<size_t>(width));
}

std::string ProgressPlainLine(const ProgressPoint& point) {
  return "memory " + std::to_string(point.channel) + " (" + Counter(point) +
         "): " + ProgressFrequencyText(point);
}

ProgressReporter::ProgressReporter(std::ostream& out, bool terminal, Clock& clock, int total,
                                   std::string phase, std::function<std::optional<int>()> columns)
    : out_(out),
      terminal_(terminal),
      clock_(clock),
      start_(clock.Now()),
      total_(total),
      phase_(phase.empty() ? "" : phase + " "),
      columns_(std::move(columns)) {}

void ProgressReporter::Update(int channel, Frequency frequency, bool left_alone) {
  ++done_;
  ProgressPoint point{done_, total_, channel, frequency,
                      std::chrono::duration_cast<std::chrono::milliseconds>(clock_.Now() - start_),
                      left_alone};
  // One insertion a line: standard error is unbuffered, and each piece would be a write of
  // its own.
  if (!terminal_) {
    out_ << (phase_ + ProgressPlainLine(point) + '\n') << std::flush;
    return;
  }
  // The last column stays free: a line that reaches it wraps on many terminals, and the next
  // carriage return would then redraw below the bar instead of over it.
  const std::optional<int> columns = columns_ ? columns_() : std::nullopt;
  const int width = columns && *columns > 1 ? *columns - 1 : kProgressWidth;
  std::string line = ProgressBarLine(point, width, phase_);
  const size_t drawn = line.size();
  // What a longer line before left is blanked, as far as the window is wide now.
  const size_t blanked = std::min(shown_width_, static_cast<size_t>(width));
  if (drawn < blanked) line.append(blanked - drawn, ' ');
  shown_width_ = drawn;
  out_ << '\r' << line << std::flush;
}

void ProgressReporter::Finish() {
  if (terminal_ && shown_width_ > 0) out_ << '\n' << std::flush;
  shown_width_ = 0;
}

}  // namespace chanbox
