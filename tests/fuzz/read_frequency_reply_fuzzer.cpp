// A frame read off any byte stream and decoded by FrequencyOfFrame: each read ends at the first
// FD or at the frame bound;
// the frequency is always one that ten BCD digits of hertz hold; a complete frame of packed BCD
// gives its decimal value to the hertz (counted from its preamble, noise before it skipped), and
// one with any other byte in the frequency data gives 0 (a blank memory must not come back as a
// tiny frequency).

#include "fuzz/frame_stream.h"
#include "radio/radio_commands.h"

using namespace chanbox;
using namespace chanbox::fuzz;

namespace {

bool IsPackedBcd(uint8_t byte) { return (byte >> 4) <= 9 && (byte & 15) <= 9; }

// The frequency data stand at positions 6 to 10 of the frame, least significant first.
constexpr size_t kFirstDataIndex = 5;
constexpr size_t kDataLength = 5;
constexpr int64_t kCountHz[kDataLength] = {1, 100, 10'000, 1'000'000, 100'000'000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzProgram program({data, size});
  Frequency frequency;
  ReadEveryFrame(
      program,
      [&] {
        frequency = Frequency();
        frequency = FrequencyOfFrame(program.state.link.ReadFrame());
      },
      [&](const FrameRead& read) {
        auto context = [&] {
          return "frame " + FrameText(read.frame) + " gave " + frequency.MHzText(6) + " MHz";
        };
        // Ten BCD digits reach 9999.999999 MHz.
        FUZZ_CHECK(frequency.hz() >= 0 && frequency.hz() < 10'000'000'000, context());
        if (!read.completed) return;
        std::span<const uint8_t> frame = FromPreamble(read.frame);
        int64_t expected = 0;
        bool bcd = true;
        for (size_t k = 0; k < kDataLength; ++k) {
          size_t index = kFirstDataIndex + k;
          if (index + 1 >= frame.size()) break;  // the last byte is the FD
          uint8_t byte = frame[index];
          bcd = bcd && IsPackedBcd(byte);
          expected += ((byte >> 4) * 10 + (byte & 15)) * kCountHz[k];
        }
        if (!bcd) expected = 0;
        FUZZ_CHECK(frequency == Frequency::FromHz(expected), context());
      });
  return 0;
}
