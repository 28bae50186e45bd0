#include "radio/radio_commands.h"

#include <cstdio>
#include <functional>
#include <string>

#include "radio/civ_frame.h"
#include "radio/radio_port.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

constexpr uint8_t kScanData = 0x42;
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

// Reads a data frame whose positions count from its preamble. Stray bytes before the frame (a
// collision or noise on the bus) would otherwise shift the data and give a wrong frequency or
// mode; a receiver's frame always begins with FE.
void ReadDataFrame(ProgramState& state,
                   const std::function<void(int position, uint8_t byte)>& on_byte) {
  int skipped = -1;  // bytes before the first FE, once it has come
  ReadFrameBytes(state, [&](int position, uint8_t byte) {
    if (skipped < 0) {
      if (byte != kPreamble) return;
      skipped = position - 1;
    }
    on_byte(position - skipped, byte);
  });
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

// The receiver's answer to a read command, from its preamble on (FD left off); nullopt after
// showing an NG answer.
std::optional<Bytes> ReadAnswerOf(ProgramState& state, uint8_t command) {
  Bytes read;
  ReadFrameBytes(state, [&](int, uint8_t byte) { read.push_back(byte); });
  size_t preamble = 0;
  while (preamble < read.size() && read[preamble] != kPreamble) ++preamble;
  const Bytes frame(read.begin() + static_cast<long>(preamble), read.end());
  const bool to_us = frame.size() >= kFirstDataPosition - 1 &&
                     frame[2] == state.link.controller_address &&
                     frame[3] == state.link.radio_address;
  if (to_us && frame[4] == kNg) {
    read.push_back(kEndOfFrame);
    ShowRefusal(state, read);
    return std::nullopt;
  }
  if (!to_us || frame[4] != command) {
    throw PortError("The answer from " + state.link.device + " to command " + HexByte(command) +
                    " is out of step with it");
  }
  return frame;
}

PortError IncompleteAnswer(const ProgramState& state, uint8_t command) {
  return PortError("The answer from " + state.link.device + " to command " + HexByte(command) +
                   " lacks data");
}

}  // namespace

void FillBcdTable(BcdTable& table) {
  for (int n = 0; n < 100; ++n) table[n] = static_cast<uint8_t>((n / 10) * 16 + n % 10);
}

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

void ReadFrequencyReply(ProgramState& state, float& frequency) {
  frequency = 0.0f;
  FrequencyDigits digits;
  ReadDataFrame(state, [&](int position, uint8_t byte) {
    digits.Add(position, byte);
    frequency = digits.value();
  });
}

void ReadModeReply(ProgramState& state, ModeCode& mode) {
  mode = kModeNone;
  ModeDigits digits;
  ReadDataFrame(state, [&](int position, uint8_t byte) {
    digits.Add(position, byte);
    mode = digits.value();
  });
}

std::optional<float> ReadFrequencyAnswer(ProgramState& state) {
  std::optional<Bytes> frame = ReadAnswerOf(state, kReadFrequency);
  if (!frame) return std::nullopt;
  // Five digit pairs, or a first byte that is not packed BCD (a blank memory): fewer digits
  // would be a wrong frequency, not a short one.
  const size_t data = frame->size() - (kFirstDataPosition - 1);
  const bool blank = data > 0 && !IsPackedBcd((*frame)[kFirstDataPosition - 1]);
  if (!blank && data < kFrequencyDataBytes) throw IncompleteAnswer(state, kReadFrequency);
  FrequencyDigits digits;
  for (size_t n = 0; n < frame->size(); ++n) digits.Add(static_cast<int>(n) + 1, (*frame)[n]);
  return digits.value();
}

std::optional<ModeCode> ReadModeAnswer(ProgramState& state) {
  std::optional<Bytes> frame = ReadAnswerOf(state, kReadMode);
  if (!frame) return std::nullopt;
  if (frame->size() < kFirstDataPosition) throw IncompleteAnswer(state, kReadMode);
  ModeDigits digits;
  for (size_t n = 0; n < frame->size(); ++n) digits.Add(static_cast<int>(n) + 1, (*frame)[n]);
  return digits.value();
}

void ReadCurrentFrequencyMode(ProgramState& state, float& frequency, ModeCode& mode) {
  SendFrame(state, kReadFrequency, {});
  ReadReply(state);
  ReadFrequencyReply(state, frequency);
  SendFrame(state, kReadMode, {});
  ReadReply(state);
  ReadModeReply(state, mode);
}

void SetFrequencyMode(ProgramState& state, float frequency, ModeCode mode) {
  if (!(frequency >= kLowestFrequency && frequency <= kHighestFrequency)) return;
  SendFrame(state, kSetFrequency, EncodeFrequency(frequency));
  ReadReply(state);
  ReadReply(state);
  if (mode < kModeAm || mode > kModeSsb) return;
  SendFrame(state, kSetMode, EncodeMode(mode));
  ReadReply(state);
  ReadReply(state);
}

void ScanCommandTest(ProgramState& state) {
  DiscardRadioInput(state);
  SendFrame(state, kScan, {kScanData});
  DumpFrameHex(state);
  DumpFrameHex(state);
  WaitForKey(state);
}

}  // namespace chanbox
