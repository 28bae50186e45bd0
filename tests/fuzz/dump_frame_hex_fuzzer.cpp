// DumpFrameHex on any byte stream: each read ends at the first FD or at the frame bound, and
// however much it prints, the cursor stays on the screen, the line ends, and the screen shows
// exactly the bytes read, each in hexadecimal with a space after it.

#include "fuzz/frame_stream.h"
#include "shell/scan_test.h"

using namespace chanbox;
using namespace chanbox::fuzz;

namespace {

// The dump as it must stand: every byte the read took, in order.
std::string ExpectedDump(std::span<const uint8_t> frame) {
  std::string text;
  for (uint8_t byte : frame) text += HexByte(byte) + " ";
  return text;
}

// The rows from the top of the screen joined into one text, as long as `length`.
std::string ScreenFromTop(const ScreenGrid& screen, size_t length) {
  std::string text;
  for (int row = 1; row <= kScreenRows && text.size() < length; ++row) {
    text += screen.RowText(row);
  }
  return text.substr(0, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram program({data, size});
  ReadEveryFrame(
      program,
      [&] {
        // Each dump starts on an empty screen, so that the screen holds that dump alone.
        program.screen.Clear();
        program.screen.MoveTo(1, 1);
        DumpFrameHex(program.state);
      },
      [&](const FrameRead& read) {
        if (!read.completed) return;
        // A complete dump ends its line: the cursor is at the start of a row.
        FUZZ_CHECK(program.screen.CursorColumn() == 1,
                   "frame " + FrameText(read.frame) + ": the dump did not end its line");
        const std::string expected = ExpectedDump(read.frame);
        const std::string shown = ScreenFromTop(program.screen, expected.size() + kScreenColumns);
        FUZZ_CHECK(shown.starts_with(expected) &&
                       shown.find_first_not_of(' ', expected.size()) == std::string::npos,
                   "frame " + FrameText(read.frame) + ": the screen shows \"" + shown +
                       "\", not the frame's bytes \"" + expected + "\"");
      });
  return 0;
}
