// DumpFrameHex on any byte stream: each read ends at the first FD or at the frame bound, and
// however much it prints, the cursor stays on the screen and the line shows the bytes read.

#include "fuzz/frame_stream.h"

using namespace chanbox;
using namespace chanbox::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram program({data, size});
  ReadEveryFrame(
      program, [&] { DumpFrameHex(program.state); },
      [&](const FrameRead& read) {
        if (!read.completed) return;
        // A complete dump ends its line: the cursor is at the start of a row.
        FUZZ_CHECK(program.screen.CursorColumn() == 1,
                   "frame " + FrameText(read.frame) + ": the dump did not end its line");
      });
  return 0;
}
