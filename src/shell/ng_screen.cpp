#include "shell/ng_screen.h"

#include <string>
#include <string_view>

#include "shell/screen_text.h"

namespace chanbox {
namespace {

// The screen's print zones: 14 columns each, the first at column 1.
constexpr int kPrintZoneWidth = 14;

// Spaces from the cursor up to the start of the next print zone, as a PRINT comma gives.
void MoveToNextPrintZone(TextScreen& screen) {
  const int column = screen.CursorColumn();
  const int next_zone = ((column - 1) / kPrintZoneWidth + 1) * kPrintZoneWidth + 1;
  screen.Write(std::string(next_zone - column, ' '));
}

void ShowTraceLine(TextScreen& screen, std::string_view label, const std::string& trace) {
  screen.Write(label);
  MoveToNextPrintZone(screen);
  screen.Write(trace);
  screen.EndLine();
}

}  // namespace

void ShowNgScreen(ProgramState& state, const FrameTraces& traces) {
  TextScreen& screen = state.io.screen;
  screen.EndLine();
  screen.Write("*** ERROR ***");
  screen.EndLine();
  ShowTraceLine(screen, "Last message out ", traces.message_out);
  ShowTraceLine(screen, "Last message back", traces.message_back);
  screen.Flush();
  WaitForKey(state);
}

}  // namespace chanbox
