#include "radio/civ_frame.h"

#include "radio/radio_port.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

// The screen's print zones: 14 columns each, the first at column 1.
constexpr int kPrintZoneWidth = 14;

void AppendTrace(std::string& trace, uint8_t byte) {
  trace += ' ';
  trace += HexByte(byte);
}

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

void ShowNgScreen(ProgramState& state) {
  TextScreen& screen = state.io.screen;
  screen.EndLine();
  screen.Write("*** ERROR ***");
  screen.EndLine();
  ShowTraceLine(screen, "Last message out ", state.link.last_message_out);
  ShowTraceLine(screen, "Last message back", state.link.last_message_back);
  screen.Flush();
  WaitForKey(state);
}

}  // namespace

void BuildFrameHeader(ProgramState& state) {
  state.link.frame_header = {kPreamble, kPreamble, state.link.radio_address,
                             state.link.controller_address};
}

std::string HexByte(uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  if (byte >= 0x10) text += kDigits[byte >> 4];
  text += kDigits[byte & 0x0F];
  return text;
}

void SendFrame(ProgramState& state, uint8_t command, const Bytes& data) {
  Bytes frame = state.link.frame_header;
  frame.push_back(command);
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(kEndOfFrame);
  // Traced before writing, so that the error screen shows a frame whose writing failed.
  state.link.last_message_out.clear();
  for (uint8_t byte : frame) AppendTrace(state.link.last_message_out, byte);
  state.io.port.Write(frame);
}

void ReadFrameBytes(ProgramState& state,
                    const std::function<void(int position, uint8_t byte)>& on_byte) {
  for (int position = 1;; ++position) {
    const uint8_t byte = ReadRadioByte(state);
    if (byte == kEndOfFrame) return;
    on_byte(position, byte);
    // A line that only carries noise would otherwise be read forever.
    if (position >= kMaxFrameLength) {
      throw PortError("No end of frame within " + std::to_string(kMaxFrameLength) + " bytes from " +
                      state.link.device + ": noise on the line");
    }
  }
}

Verdict ReadReply(ProgramState& state) {
  Verdict verdict = Verdict::kNone;
  std::string& trace = state.link.last_message_back;
  trace.clear();
  auto judge = [&](uint8_t byte) {
    if (verdict != Verdict::kNone) return;
    if (byte == kNg) verdict = Verdict::kNg;
    if (byte == kOk) verdict = Verdict::kOk;
  };
  ReadFrameBytes(state, [&](int, uint8_t byte) {
    judge(byte);
    AppendTrace(trace, byte);
  });
  AppendTrace(trace, kEndOfFrame);
  if (verdict == Verdict::kNg) ShowNgScreen(state);
  return verdict;
}

void ShowRefusal(ProgramState& state, const Bytes& frame) {
  std::string& trace = state.link.last_message_back;
  trace.clear();
  for (uint8_t byte : frame) AppendTrace(trace, byte);
  ShowNgScreen(state);
}

void DumpFrameHex(ProgramState& state) {
  TextScreen& screen = state.io.screen;
  auto print = [&](uint8_t byte) { screen.Write(HexByte(byte) + " "); };
  ReadFrameBytes(state, [&](int, uint8_t byte) { print(byte); });
  print(kEndOfFrame);
  screen.EndLine();
  screen.Flush();
}

}  // namespace chanbox
