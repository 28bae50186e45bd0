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
  bool carries_frequency = true;
  ReadDataFrame(state, [&](int position, uint8_t byte) {
    if (position < kFirstDataPosition || position > kLastFrequencyPosition) return;
    if (!carries_frequency) return;
    if (!IsPackedBcd(byte)) {
      // The FF of a blank memory, or a corrupt byte: no frequency at all, not a wrong one.
      carries_frequency = false;
      frequency = 0.0f;
      return;
    }
    // Rounded to single precision after each addition, so that a cut-off read leaves the
    // partial sum.
    frequency = static_cast<float>(static_cast<double>(frequency) +
                                   PositionValueMhz(position, TwoDigitValue(byte)));
  });
}

void ReadModeReply(ProgramState& state, ModeCode& mode) {
  mode = kModeNone;
  bool carries_mode = true;
  ReadDataFrame(state, [&](int position, uint8_t byte) {
    if (position < kFirstDataPosition || position > kSecondModePosition) return;
    if (!carries_mode) return;
    if (!IsPackedBcd(byte)) {
      carries_mode = false;
      mode = kModeNone;
      return;
    }
    const int value = TwoDigitValue(byte);
    if (position == kFirstDataPosition) {
      if (value == 2) mode = kModeAm;
      if (value == 5) mode = kModeFm;
    } else {
      if (value == 2) mode = kModeFmn;
      if (value == 0) mode = kModeSsb;
    }
  });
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
