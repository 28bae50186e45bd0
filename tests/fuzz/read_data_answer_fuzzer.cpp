// DecodeFrequencyAnswer and DecodeModeAnswer, the readers of the transfers, on any byte stream:
// each read ends at the first FD or at the frame bound. A value comes only from the receiver's
// answer to the read (addressed to this program, the read's own command, a frequency with its
// five digit pairs or a blank marker), and then it is what the plain reader gives for the same
// frame; a refusal only from an NG; anything else is a port error, never data.

#include <optional>

#include "fuzz/frame_stream.h"
#include "radio/radio_commands.h"

using namespace chanbox;
using namespace chanbox::fuzz;

namespace {

bool IsPackedBcd(uint8_t byte) { return (byte >> 4) <= 9 && (byte & 15) <= 9; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte chooses the reader.
  const bool frequency_reader = data[0] % 2 == 0;
  FuzzProgram program({data + 1, size - 1});
  const uint8_t command = frequency_reader ? 0x03 : 0x04;
  std::optional<Frequency> frequency;
  std::optional<ModeCode> mode;
  bool out_of_step = false;  // a whole frame read, then refused as no answer to the read
  ReadEveryFrame(
      program,
      [&] {
        frequency.reset();
        mode.reset();
        out_of_step = false;
        const size_t start = program.port.position();
        try {
          if (frequency_reader) {
            frequency = DecodeFrequencyAnswer(program.state.link.ReadFrame(),
                                              AnswerContextOf(program.state.link));
          } else {
            mode = DecodeModeAnswer(program.state.link.ReadFrame(),
                                    AnswerContextOf(program.state.link));
          }
        } catch (const PortError&) {
          // Past an FD the line was fine: the frame itself was refused.
          std::span<const uint8_t> taken =
              program.port.bytes().subspan(start, program.port.position() - start);
          if (taken.empty() || taken.back() != kEndOfFrame) throw;
          out_of_step = true;
        }
      },
      [&](const FrameRead& read) {
        if (!read.completed) return;
        auto context = [&] { return "frame " + FrameText(read.frame); };
        std::span<const uint8_t> frame = FromPreamble(read.frame);
        const bool to_us = frame.size() >= 6 && frame[2] == 0xF1 && frame[3] == 0x08;
        const size_t data_length = frame.size() >= 6 ? frame.size() - 6 : 0;
        const bool complete = frequency_reader
                                  ? data_length >= 5 || (data_length > 0 && !IsPackedBcd(frame[5]))
                                  : data_length > 0;
        if (out_of_step) {
          FUZZ_CHECK(!(to_us && frame[4] == command && complete),
                     context() + ": the answer to the read refused");
          return;
        }
        const bool refused = frequency_reader ? !frequency : !mode;
        FUZZ_CHECK(refused == (to_us && frame[4] == kNg), context() + ": refused only by an NG");
        if (refused) return;
        FUZZ_CHECK(to_us && frame[4] == command, context() + ": data from another frame");
        FUZZ_CHECK(complete, context() + ": a value from a frame without all of its data");
        if (frequency_reader) {
          const Frequency plain = FrequencyOfFrame(Bytes(read.frame.begin(), read.frame.end()));
          FUZZ_CHECK(*frequency == plain, context() + ": not the plain reader's frequency");
        } else {
          const ModeCode plain = ModeOfFrame(Bytes(read.frame.begin(), read.frame.end()));
          FUZZ_CHECK(*mode == plain, context() + ": not the plain reader's mode");
        }
      });
  return 0;
}
