#include "radio/civ_frame.h"

namespace chanbox {

void BuildFrameHeader(ProgramState& state) {
  state.link.frame_header = {kPreamble, kPreamble, state.link.radio_address,
                             state.link.controller_address};
}
std::string HexByte(uint8_t) { return {}; }
void SendFrame(ProgramState&, uint8_t, const Bytes&) {}
Verdict ReadReply(ProgramState&) { return Verdict::kNone; }
void DumpFrameHex(ProgramState&) {}

}  // namespace chanbox
