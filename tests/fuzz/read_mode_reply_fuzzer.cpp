// A frame read off any byte stream and decoded by ModeOfFrame: each read ends at the first FD
// or at the frame bound; the
// ModeCode is always one of 0 to 4, and a complete frame gives the mode its bytes 6 and 7 name,
// counted from its preamble (noise before it skipped).

#include "fuzz/frame_stream.h"
#include "radio/radio_commands.h"

using namespace chanbox;
using namespace chanbox::fuzz;

namespace {

// The mode a complete frame names: position 6 gives AM (02) or FM (05), position 7 overrides
// with FMN (02) or SSB (00).
ModeCode NamedMode(std::span<const uint8_t> frame) {
  if (frame.empty()) return kModeNone;
  size_t data_length = frame.size() - 1;  // the FD is not data
  ModeCode mode = kModeNone;
  if (data_length > 5) {
    if (frame[5] == 0x02) mode = kModeAm;
    if (frame[5] == 0x05) mode = kModeFm;
  }
  if (data_length > 6) {
    if (frame[6] == 0x02) mode = kModeFmn;
    if (frame[6] == 0x00) mode = kModeSsb;
  }
  return mode;
}

bool IsPackedBcd(uint8_t byte) { return (byte >> 4) <= 9 && (byte & 15) <= 9; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram program({data, size});
  ModeCode mode = kModeNone;
  ReadEveryFrame(
      program,
      [&] {
        mode = kModeNone;
        mode = ModeOfFrame(program.state.link.ReadFrame());
      },
      [&](const FrameRead& read) {
        auto context = [&] {
          return "frame " + FrameText(read.frame) + " gave ModeCode " + std::to_string(mode);
        };
        FUZZ_CHECK(mode >= kModeNone && mode <= kModeSsb, context());
        if (!read.completed) return;
        std::span<const uint8_t> frame = FromPreamble(read.frame);
        size_t data_length = frame.empty() ? 0 : frame.size() - 1;
        bool bcd = (data_length <= 5 || IsPackedBcd(frame[5])) &&
                   (data_length <= 6 || IsPackedBcd(frame[6]));
        if (bcd) FUZZ_CHECK(mode == NamedMode(frame), context());
      });
  return 0;
}
