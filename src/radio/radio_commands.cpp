#include "radio/radio_commands.h"

#include <cstdio>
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
// What a byte's two-digit value counts for at its position in the frequency frame.
double PositionValueMhz(int position, int value) {
  switch (position) {
    case 6:
      return value / 1000000.0;
    case 7:
      return value / 10000.0;
    case 8:
      return value / 100.0;
    case 9:
      return value;
    default:
      return value * 100.0;
  }
}

uint8_t DigitPair(int high, int low) { return static_cast<uint8_t>(high << 4 | low); }

// The frequency written with seven significant digits, trailing zeros dropped: "145.5",
// "50.12345", "1000".
std::string SevenDigitText(float frequency) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(frequency));
  std::string result = text;
  // Outside the receiver's range the short form may take an exponent; the plain form then
  // still yields digits to read off.
  if (result.find_first_of("eEni") != std::string::npos) {
    std::snprintf(text, sizeof text, "%.4f", static_cast<double>(frequency));
    result = text;
  }
  return result;
}

// The frame from its first FE on: stray bytes before it (a collision or noise on the bus)
// would otherwise shift the data and give a wrong frequency or mode; a receiver's frame always
// begins with FE.
Bytes FromPreamble(const Bytes& read) {
  auto start = read.begin();
  while (start != read.end() && *start != kPreamble) ++start;
  return Bytes(start, read.end());
}

// The frequency of a frame, built byte by byte as the bytes come.
class FrequencyDigits {
 public:
  void Add(int position, uint8_t byte) {
    if (position < kFirstDataPosition || position > kLastFrequencyPosition) return;
    if (!carries_frequency_) return;
    if (!IsPackedBcd(byte)) {
      // The FF of a blank memory, or a corrupt byte: no frequency at all, not a wrong one.
      carries_frequency_ = false;
      value_ = 0.0f;
      return;
    }
    // Rounded to single precision after each addition, so that a cut-off read leaves the
    // partial sum.
    value_ = static_cast<float>(static_cast<double>(value_) +
                                PositionValueMhz(position, TwoDigitValue(byte)));
  }
  float value() const { return value_; }

 private:
  float value_ = 0.0f;
  bool carries_frequency_ = true;
};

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

Bytes EncodeFrequency(float frequency) {
  const std::string text = SevenDigitText(frequency);
  const size_t point = text.find('.');
  std::string whole = text.substr(0, point);
  std::string decimals = point == std::string::npos ? "" : text.substr(point + 1);
  auto digit = [](const std::string& digits, size_t n) {
    return n < digits.size() && digits[n] >= '0' && digits[n] <= '9' ? digits[n] - '0' : 0;
  };
  // Thousands, hundreds, tens and units, with missing leading digits as 0.
  whole = std::string(whole.size() < 4 ? 4 - whole.size() : 0, '0') + whole;
  whole = whole.substr(whole.size() - 4);
  const int th = digit(whole, 0), h = digit(whole, 1), t = digit(whole, 2), u = digit(whole, 3);
  // A fifth decimal is dropped, not rounded: the 10 Hz and 1 Hz digits are always 0.
  const int d1 = digit(decimals, 0), d2 = digit(decimals, 1), d3 = digit(decimals, 2),
            d4 = digit(decimals, 3);
  return {0x00, DigitPair(d3, d4), DigitPair(d1, d2), DigitPair(t, u), DigitPair(th, h)};
}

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

float FrequencyOfFrame(const Bytes& frame) {
  FrequencyDigits digits;
  const Bytes from_preamble = FromPreamble(frame);
  for (size_t n = 0; n < from_preamble.size() && from_preamble[n] != kEndOfFrame; ++n) {
    digits.Add(static_cast<int>(n) + 1, from_preamble[n]);
  }
  return digits.value();
}

ModeCode ModeOfFrame(const Bytes& frame) {
  ModeDigits digits;
  const Bytes from_preamble = FromPreamble(frame);
  for (size_t n = 0; n < from_preamble.size() && from_preamble[n] != kEndOfFrame; ++n) {
    digits.Add(static_cast<int>(n) + 1, from_preamble[n]);
  }
  return digits.value();
}

std::optional<float> DecodeFrequencyAnswer(const Bytes& read, const AnswerContext& context) {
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

bool Programmable(float frequency) {
  return frequency >= kLowestFrequency && frequency <= kHighestFrequency;
}

}  // namespace chanbox
