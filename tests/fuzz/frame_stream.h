#pragma once
// Reading a fuzzed byte stream frame after frame, as the transfers read echo and answer, with
// the checks every frame reader shares: a read ends at the first FD, and never reads more
// than a frame's bound.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "fuzz/fuzz_platform.h"
#include "radio/civ_frame.h"

namespace chanbox::fuzz {

/// One read of a frame reader: the bytes it took from the port, and whether it ended without
/// a port error.
struct FrameRead {
  std::span<const uint8_t> frame;
  bool completed = false;
};

inline std::string FrameText(std::span<const uint8_t> frame) {
  return HexDump(std::string_view(reinterpret_cast<const char*>(frame.data()), frame.size()));
}

/// The frame as the data readers count it: from its first preamble byte on, bytes before it
/// being noise on the line; empty when no preamble came.
inline std::span<const uint8_t> FromPreamble(std::span<const uint8_t> frame) {
  auto preamble = std::find(frame.begin(), frame.end(), kPreamble);
  return frame.subspan(static_cast<size_t>(preamble - frame.begin()));
}

/// Calls `read_one` until the port has served everything, checks each read and hands it to
/// `check`.
inline void ReadEveryFrame(FuzzProgram& program, const std::function<void()>& read_one,
                           const std::function<void(const FrameRead&)>& check) {
  std::span<const uint8_t> stream = program.port.bytes();
  // Every read takes at least one byte, so there are never more reads than bytes.
  for (size_t reads = 0; reads <= stream.size() && !program.port.exhausted(); ++reads) {
    size_t start = program.port.position();
    FrameRead read;
    try {
      read_one();
      read.completed = true;
    } catch (const PortError&) {
      read.completed = false;
    }
    read.frame = stream.subspan(start, program.port.position() - start);
    auto context = [&] { return "frame " + FrameText(read.frame); };

    FUZZ_CHECK(read.frame.size() <= static_cast<size_t>(kMaxFrameLength),
               context() + ": a frame read took more bytes than its bound");
    auto first_fd = std::find(read.frame.begin(), read.frame.end(), kEndOfFrame);
    if (read.completed) {
      FUZZ_CHECK(!read.frame.empty() && first_fd == read.frame.end() - 1,
                 context() + ": a completed read must end at the first FD");
    } else {
      FUZZ_CHECK(first_fd == read.frame.end(),
                 context() + ": a read that failed must not have passed an FD");
      FUZZ_CHECK(
          program.port.exhausted() || read.frame.size() == static_cast<size_t>(kMaxFrameLength),
          context() + ": a read may fail only when the line is quiet or the frame too long");
    }
    FUZZ_CHECK(CursorOnScreen(program.screen), context() + ": " + CursorPlace(program.screen));
    check(read);
  }
  FUZZ_CHECK(program.port.exhausted(), "the readers stopped taking bytes from the port");
}

}  // namespace chanbox::fuzz
