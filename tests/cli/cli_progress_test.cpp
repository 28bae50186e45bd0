/*
 * Checks the progress display of a transfer: free functions turn a ProgressPoint into times, a bar
 * or a plain line, and ProgressReporter writes these to a stream at each Update. The reporter's
 * expected output is mostly built with the same free functions, so those tests are about carriage
 * returns, padding, line ends and width, while the exact wording is pinned by literal strings.
 * Time comes from a fake clock and elapsed time runs from the reporter's construction, so a test
 * must advance the clock between construction and Update to see any.
 */
#include "cli/cli_progress.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/fakes.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(CliProgress, Times) {
  EXPECT_EQ(ClockTimeText(milliseconds(0)), "0:00");
  // Times are rounded to the nearest second, so 7.4 s gives 0:07 and 7.6 s gives 0:08. Hours
  // appear only when needed: 3723 s is 1 h, 2 min and 3 s. A negative time shows as zero.
  EXPECT_EQ(ClockTimeText(milliseconds(7400)), "0:07");
  EXPECT_EQ(ClockTimeText(milliseconds(7600)), "0:08");
  EXPECT_EQ(ClockTimeText(seconds(754)), "12:34");
  EXPECT_EQ(ClockTimeText(seconds(3723)), "1:02:03");
  EXPECT_EQ(ClockTimeText(milliseconds(-5000)), "0:00");

  // The fields are channels done, total, memory number, frequency and elapsed time. With none done
  // there is no pace to reckon from, hence no value; with 33 of 99 done in 10 s, the other 66 take
  // 20 s.
  EXPECT_FALSE(RemainingTime({0, 99, 1, 0.0_MHz, seconds(2)}));
  EXPECT_EQ(RemainingTime({33, 99, 33, 0.0_MHz, seconds(10)}), seconds(20));
  EXPECT_EQ(RemainingTime({99, 99, 99, 0.0_MHz, seconds(30)}), seconds(0));
}

TEST(CliProgress, BarShowsChannelFrequencyAndTimesWithinOneLine) {
  // The filled part is rounded down: 33/99 of 20 cells is 6.67, shown as 6.
  EXPECT_EQ(ProgressBarLine({33, 99, 33, 145.525_MHz, seconds(10)}),
            "memory 33  145.5250 MHz  [######--------------]  33/99  0:10 elapsed  0:20 left");
  // An absurd frequency and ten hours make every field wide; the line must still fit 79 columns.
  std::string widest = ProgressBarLine({99, 99, 99, 1e9_MHz, seconds(36000)});
  EXPECT_LE(widest.size(), 79u);
  EXPECT_EQ(ProgressPlainLine({12, 20, 91, 1296.0_MHz, seconds(3)}),
            "memory 91 (12/20): 1296.0000 MHz");
}

TEST(CliProgress, RedrawsTheBarOnATerminalAndWritesLinesOtherwise) {
  testing::FakeClock clock;
  std::ostringstream terminal;
  ProgressReporter bar(terminal, true, clock, 2);
  clock.Sleep(seconds(1));
  bar.Update(1, 1296.0_MHz);
  clock.Sleep(seconds(1));
  bar.Update(2, 25.0_MHz);
  bar.Finish();
  std::string first = "\r" + ProgressBarLine({1, 2, 1, 1296.0_MHz, seconds(1)});
  std::string second = ProgressBarLine({2, 2, 2, 25.0_MHz, seconds(2)});
  // The shorter second bar blanks what is left of the first.
  EXPECT_EQ(terminal.str(), first + "\r" + second + "  \n");

  std::ostringstream log;
  ProgressReporter lines(log, false, clock, 2);
  lines.Update(80, 145.5_MHz);
  lines.Finish();
  EXPECT_EQ(log.str(), "memory 80 (1/2): 145.5000 MHz\n");
}

TEST(CliProgress, APhaseStartsEveryLineAndTheBarStaysWithinOneLine) {
  testing::FakeClock clock;
  std::ostringstream log;
  ProgressReporter lines(log, false, clock, 2, "verifying");
  lines.Update(80, 145.5_MHz);
  EXPECT_EQ(log.str(), "verifying memory 80 (1/2): 145.5000 MHz\n");

  std::ostringstream terminal;
  ProgressReporter bar(terminal, true, clock, 99, "verifying");
  bar.Update(99, 1296.0_MHz);
  const std::string shown = terminal.str();
  const std::string line = ProgressBarLine({1, 99, 99, 1296.0_MHz, seconds(0)});
  // Only the start is compared, because the phase takes columns and the bar further right has to
  // shrink to make room.
  EXPECT_EQ(shown.substr(0, 40), ("\rverifying " + line).substr(0, 40));
  EXPECT_LE(shown.size(), 80u) << shown;
}

}  // namespace
}  // namespace chanbox

namespace chanbox {
namespace {

using std::chrono::seconds;

// A transfer of verification on terminals of the widths listeners have.
TEST(CliProgressWidth, TheBarFitsTheTerminalWithWhatMattersMost) {
  const ProgressPoint point{33, 99, 33, 145.525_MHz, seconds(10)};
  const struct {
    int width;
    // What gives way as the width falls: first the bar shrinks (10 cells at 79), then the elapsed
    // time goes (69), then bar and frequency (49), then the time left (30); at last the text is
    // simply cut.
    const char* line;
  } cases[] = {
      {79, "verifying memory 33  145.5250 MHz  [###-------]  33/99  0:10 elapsed  0:20 left"},
      {100,
       "verifying memory 33  145.5250 MHz  [######--------------]  33/99  0:10 elapsed  0:20 "
       "left"},
      {69, "verifying memory 33  145.5250 MHz  [####----------]  33/99  0:20 left"},
      {49, "verifying memory 33  33/99  0:20 left"},
      {39, "verifying memory 33  33/99  0:20 left"},
      {30, "verifying memory 33  33/99"},
      {12, "verifying me"},
  };
  for (const auto& c : cases) {
    const std::string line = ProgressBarLine(point, c.width, "verifying ");
    EXPECT_EQ(line, c.line) << c.width;
    EXPECT_LE(line.size(), static_cast<size_t>(c.width));
  }
  // Without the phase the line with the frequency is 41 columns and fits 49; with "verifying " it
  // would be 51, which is why the frequency was dropped above.
  EXPECT_EQ(ProgressBarLine(point, 49), "memory 33  145.5250 MHz  33/99  0:20 left");
}

TEST(CliProgressWidth, FollowsTheTerminalAsItIsResized) {
  testing::FakeClock clock;
  std::ostringstream terminal;
  int columns = 80;
  // The width is a callback, not a number, so that each update can ask for it anew.
  ProgressReporter bar(terminal, true, clock, 99, "writing", [&] { return columns; });
  bar.Update(1, 145.5_MHz);
  const std::string at_80 = terminal.str();
  EXPECT_EQ(at_80.size(), 80u) << "a carriage return and 79 columns: " << at_80;
  columns = 50;  // the window made narrower: SIGWINCH, and the next update reads the width
  terminal.str("");
  bar.Update(2, 145.6_MHz);
  const std::string at_50 = terminal.str();
  // The previous line was 79 columns, yet the padding stops at 49: blanking all of the old line
  // would wrap in the narrower window.
  EXPECT_EQ(
      at_50,
      "\r" + ProgressBarLine({2, 99, 2, 145.6_MHz, seconds(0)}, 49, "writing ") +
          std::string(
              49 - ProgressBarLine({2, 99, 2, 145.6_MHz, seconds(0)}, 49, "writing ").size(), ' '));
  EXPECT_LE(at_50.size(), 50u) << "nothing wraps: " << at_50;
  columns = 120;
  terminal.str("");
  bar.Update(3, 145.7_MHz);
  // All 20 cells are dashes because 3/99 of 20 is 0.6, rounded down to none.
  EXPECT_NE(terminal.str().find("[" + std::string(20, '-') + "]"), std::string::npos)
      << "the whole bar again: " << terminal.str();
  EXPECT_NE(terminal.str().find(" elapsed "), std::string::npos) << terminal.str();
  bar.Finish();
}

TEST(CliProgressWidth, AnEmptyMemoryIsEmptyNotZeroMegahertz) {
  // A default-constructed Frequency stands for an empty memory.
  const ProgressPoint empty{5, 99, 5, Frequency(), seconds(1)};
  EXPECT_EQ(ProgressPlainLine(empty), "memory 5 (5/99): empty");
  EXPECT_TRUE(ProgressBarLine(empty).starts_with("memory 5  empty  [")) << ProgressBarLine(empty);
  EXPECT_EQ(ProgressBarLine(empty).find("0.0000"), std::string::npos);
}

}  // namespace
}  // namespace chanbox
