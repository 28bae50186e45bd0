// CivLink::ReadReply on any byte stream: each read ends at the first FD or at the frame bound,
// its verdict is the first FA or FB of the frame, and its trace stays short.

#include <algorithm>

#include "fuzz/frame_stream.h"

using namespace chanbox;
using namespace chanbox::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram program({data, size});
  Verdict verdict = Verdict::kNone;
  ReadEveryFrame(
      program, [&] { verdict = program.state.link.ReadReply(); },
      [&](const FrameRead& read) {
        const std::string& trace = program.state.link.traces().message_back;
        FUZZ_CHECK(trace.size() <= 3 * static_cast<size_t>(kMaxFrameLength),
                   "trace of " + std::to_string(trace.size()) + " characters");
        if (!read.completed) return;
        auto judged = std::find_if(read.frame.begin(), read.frame.end(),
                                   [](uint8_t byte) { return byte == kOk || byte == kNg; });
        Verdict expected = judged == read.frame.end() ? Verdict::kNone
                           : *judged == kOk           ? Verdict::kOk
                                                      : Verdict::kNg;
        FUZZ_CHECK(verdict == expected, "frame " + FrameText(read.frame) + ": wrong verdict");
        // One item a byte: a space and one or two hexadecimal digits.
        FUZZ_CHECK(trace.size() >= 2 * read.frame.size() && trace.size() <= 3 * read.frame.size(),
                   "frame " + FrameText(read.frame) + ": trace \"" + trace + "\"");
        FUZZ_CHECK(trace.ends_with(" FD"), "trace \"" + trace + "\" does not end with FD");
      });
  return 0;
}
