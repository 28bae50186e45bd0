// A frame read off any byte stream and decoded by FrequencyOfFrame: each read ends at the first
// FD or at the frame bound;
// the frequency is always a sane number of MHz; a complete frame of packed BCD gives its
// decimal value (counted from its preamble, noise before it skipped), and one with any other byte
// in the frequency data gives 0 (a blank memory must not come back as a tiny frequency).

#include <cmath>

#include "fuzz/frame_stream.h"
#include "radio/radio_commands.h"

using namespace chanbox;
using namespace chanbox::fuzz;

namespace {

bool IsPackedBcd(uint8_t byte) { return (byte >> 4) <= 9 && (byte & 15) <= 9; }

// The frequency data stand at positions 6 to 10 of the frame, least significant first.
constexpr size_t kFirstDataIndex = 5;
constexpr size_t kDataLength = 5;
constexpr double kCountMhz[kDataLength] = {0.000001, 0.0001, 0.01, 1, 100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram program({data, size});
  float frequency = 0;
  ReadEveryFrame(
      program,
      [&] {
        frequency = 0;
        frequency = FrequencyOfFrame(program.state.link.ReadFrame());
      },
      [&](const FrameRead& read) {
        auto context = [&] {
          return "frame " + FrameText(read.frame) + " gave " + std::to_string(frequency) + " MHz";
        };
        // Ten BCD digits reach 9999.999999 MHz, which single precision holds as 10000.
        FUZZ_CHECK(std::isfinite(frequency) && frequency >= 0 && frequency <= 10000, context());
        if (!read.completed) return;
        std::span<const uint8_t> frame = FromPreamble(read.frame);
        double expected = 0;
        bool bcd = true;
        for (size_t k = 0; k < kDataLength; ++k) {
          size_t index = kFirstDataIndex + k;
          if (index + 1 >= frame.size()) break;  // the last byte is the FD
          uint8_t byte = frame[index];
          bcd = bcd && IsPackedBcd(byte);
          expected += ((byte >> 4) * 10 + (byte & 15)) * kCountMhz[k];
        }
        if (!bcd) expected = 0;
        FUZZ_CHECK(std::fabs(frequency - expected) <= 1e-5 * std::max(1.0, expected), context());
      });
  return 0;
}
