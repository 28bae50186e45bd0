#include "radio/radio_commands.h"

#include <algorithm>
#include <string>

namespace chanbox {
namespace {

// Positions of the data bytes in a frame from the receiver.
constexpr int kFirstDataPosition = 6;
constexpr int kLastFrequencyPosition = 10;
constexpr int kSecondModePosition = 7;
constexpr size_t kFrequencyDataBytes = 5;

bool IsPackedBcd(uint8_t byte) { return (byte >> 4) <= 9 && (byte & 0x0F) <= 9; }
int TwoDigitValue(uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

// The frame from its first FE on: stray bytes before it (a collision or noise on the bus)
// would otherwise shift the data and give a wrong frequency or mode; a receiver's frame always
// begins with FE.
Bytes FromPreamble(const Bytes& read) {
  auto start = read.begin();
  while (start != read.end() && *start != kPreamble) ++start;
  return Bytes(start, read.end());
}

// The ModeCode of a frame: position 6, then position 7 overriding it.
class ModeDigits {
 public:
  void Add(int position, uint8_t byte) {
    if (position < kFirstDataPosition || position > kSecondModePosition) return;
    if (!carries_mode_) return;
    if (!IsPackedBcd(byte)) {
      carries_mode_ = false;
      value_ = kModeNone;
      return;
    }
    const int value = TwoDigitValue(byte);
    if (position == kFirstDataPosition) {
      if (value == 2) value_ = kModeAm;
      if (value == 5) value_ = kModeFm;
    } else {
      if (value == 2) value_ = kModeFmn;
      if (value == 0) value_ = kModeSsb;
    }
  }
  ModeCode value() const { return value_; }

 private:
  ModeCode value_ = kModeNone;
  bool carries_mode_ = true;
};

// The receiver's answer to a read command, from its preamble on (FD left off); nullopt for
// an NG answer.
std::optional<Bytes> AnswerOf(const Bytes& read, const AnswerContext& context, uint8_t command) {
  Bytes frame = FromPreamble(read);
  if (!frame.empty() && frame.back() == kEndOfFrame) frame.pop_back();
  const bool to_us = frame.size() >= kFirstDataPosition - 1 &&
                     frame[2] == context.controller_address && frame[3] == context.radio_address;
  if (to_us && frame[4] == kNg) return std::nullopt;
  if (!to_us || frame[4] != command) {
    throw PortError("The answer from " + context.device + " to command " + HexByte(command) +
                    " is out of step with it");
  }
  return frame;
}

PortError IncompleteAnswer(const AnswerContext& context, uint8_t command) {
  return PortError("The answer from " + context.device + " to command " + HexByte(command) +
                   " lacks data");
}

}  // namespace

Bytes EncodeFrequency(Frequency frequency) { return frequency.ToBcd(); }

Bytes EncodeMode(ModeCode mode) {
  switch (mode) {
    case kModeAm:
      return {0x02};
    case kModeFm:
      return {0x05};
    case kModeFmn:
      return {0x05, 0x02};
    case kModeSsb:
      return {0x05, 0x00};
    default:
      return {};
  }
}

Frequency FrequencyOfFrame(const Bytes& frame) {
  // The data bytes up to the FD; digit pairs a cut-off frame lacks count as 00, so that it
  // gives the digits it has.
  Bytes data(kFrequencyDataBytes, 0x00);
  const Bytes from_preamble = FromPreamble(frame);
  const size_t end = static_cast<size_t>(
      std::find(from_preamble.begin(), from_preamble.end(), kEndOfFrame) - from_preamble.begin());
  for (size_t n = kFirstDataPosition - 1; n < end && n < kLastFrequencyPosition; ++n) {
    data[n - (kFirstDataPosition - 1)] = from_preamble[n];
  }
  return Frequency::FromBcd(data).value_or(Frequency());
}

ModeCode ModeOfFrame(const Bytes& frame) {
  ModeDigits digits;
  const Bytes from_preamble = FromPreamble(frame);
  for (size_t n = 0; n < from_preamble.size() && from_preamble[n] != kEndOfFrame; ++n) {
    digits.Add(static_cast<int>(n) + 1, from_preamble[n]);
  }
  return digits.value();
}

std::optional<Frequency> DecodeFrequencyAnswer(const Bytes& read, const AnswerContext& context) {
  std::optional<Bytes> frame = AnswerOf(read, context, kReadFrequency);
  if (!frame) return std::nullopt;
  // Five digit pairs, or a first byte that is not packed BCD (a blank memory): fewer digits
  // would be a wrong frequency, not a short one.
  const size_t data = frame->size() - (kFirstDataPosition - 1);
  const bool blank = data > 0 && !IsPackedBcd((*frame)[kFirstDataPosition - 1]);
  if (!blank && data < kFrequencyDataBytes) throw IncompleteAnswer(context, kReadFrequency);
  return FrequencyOfFrame(*frame);
}

std::optional<ModeCode> DecodeModeAnswer(const Bytes& read, const AnswerContext& context) {
  std::optional<Bytes> frame = AnswerOf(read, context, kReadMode);
  if (!frame) return std::nullopt;
  if (frame->size() < kFirstDataPosition) throw IncompleteAnswer(context, kReadMode);
  return ModeOfFrame(*frame);
}

AnswerContext AnswerContextOf(const CivLink& link) {
  return {link.radio_address(), link.controller_address(), link.device()};
}

bool Programmable(Frequency frequency) {
  return frequency >= kLowestFrequency && frequency <= kHighestFrequency;
}

}  // namespace chanbox
