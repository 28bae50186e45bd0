#include "shell/scan_test.h"

#include "radio/civ_frame.h"
#include "radio/radio_commands.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

constexpr uint8_t kScanData = 0x42;

}  // namespace

void DumpFrameHex(ProgramState& state) {
  TextScreen& screen = state.io.screen;
  for (uint8_t byte : state.link.ReadFrame()) screen.Write(HexByte(byte) + " ");
  screen.EndLine();
  screen.Flush();
}

void ScanCommandTest(ProgramState& state) {
  state.link.DiscardInput();
  state.link.Send(kScan, {kScanData});
  DumpFrameHex(state);
  DumpFrameHex(state);
  WaitForKey(state);
}

}  // namespace chanbox
