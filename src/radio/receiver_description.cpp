#include "radio/receiver_description.h"

#include <algorithm>

#include "radio/bcd.h"

namespace chanbox {
namespace {

constexpr int kMHzDecimals = Frequency::kMHzDecimals;
// Two BCD bytes hold four digits: the highest memory number select-memory can name.
constexpr int kLargestMemoryNumber = 9999;

int64_t PowerOfTen(int exponent) {
  int64_t power = 1;
  for (int n = 0; n < exponent; ++n) power *= 10;
  return power;
}

// `hz` to the nearest multiple of `unit`, a half away from zero.
int64_t RoundToUnit(int64_t hz, int64_t unit) {
  const int64_t magnitude = hz < 0 ? -hz : hz;
  int64_t rounded = (magnitude / unit) * unit;
  if ((magnitude % unit) * 2 >= unit) rounded += unit;
  return hz < 0 ? -rounded : rounded;
}

// The decimals of MHz a step of `resolution` needs: 4 for 100 Hz, 6 for 1 Hz.
int DecimalsOf(Frequency resolution) {
  int decimals = kMHzDecimals;
  while (decimals > 0 && resolution.hz() % PowerOfTen(kMHzDecimals - decimals + 1) == 0) {
    --decimals;
  }
  return decimals;
}

bool InAny(std::span<const FrequencyRange> ranges, Frequency frequency) {
  return std::any_of(ranges.begin(), ranges.end(),
                     [&](const FrequencyRange& range) { return range.Contains(frequency); });
}

Frequency LowestOf(std::span<const FrequencyRange> ranges) {
  if (ranges.empty()) return Frequency();
  Frequency lowest = ranges.front().low;
  for (const FrequencyRange& range : ranges) lowest = std::min(lowest, range.low);
  return lowest;
}

bool TakesFilter(const ModeEncoding& encoding, FilterCode filter) {
  return !encoding.second_byte && std::find(encoding.filters.begin(), encoding.filters.end(),
                                            filter) != encoding.filters.end();
}

// The IC-R7000's reading: the first byte as a one-byte mode's, then the second as a two-byte
// mode's second, which overrides it.
ModeCode SecondByteOverrides(std::span<const ModeEncoding> modes, std::span<const uint8_t> data) {
  ModeCode mode = kModeNone;
  for (size_t n = 0; n < data.size() && n < 2; ++n) {
    if (!IsPackedBcd(data[n])) return kModeNone;
    for (const ModeEncoding& encoding : modes) {
      const bool one_byte = !encoding.second_byte;
      if (n == 0 && one_byte && encoding.mode_byte == data[0]) mode = encoding.mode;
      if (n == 1 && !one_byte && *encoding.second_byte == data[1]) mode = encoding.mode;
    }
  }
  return mode;
}

}  // namespace

bool ReceiverDescription::Settable(Frequency frequency) const { return InAny(settable, frequency); }

bool ReceiverDescription::Holds(Frequency frequency) const { return InAny(holds, frequency); }

Frequency ReceiverDescription::LowestSettable() const { return LowestOf(settable); }

Frequency ReceiverDescription::HighestSettable() const {
  Frequency highest;
  for (const FrequencyRange& range : settable) highest = std::max(highest, range.high);
  return highest;
}

Frequency ReceiverDescription::LowestHeld() const { return LowestOf(holds); }

std::optional<Bytes> ReceiverDescription::MemoryNumberData(int memory) const {
  if (memory < 0 || memory > kLargestMemoryNumber) return std::nullopt;
  switch (memory_number_form) {
    case MemoryNumberForm::kOneByteBelowHundred:
      if (memory < 100) return Bytes{PackedBcd(memory)};
      return Bytes{PackedBcd(memory / 100), PackedBcd(memory % 100)};
    case MemoryNumberForm::kTwoBytes:
      return Bytes{PackedBcd(memory / 100), PackedBcd(memory % 100)};
    case MemoryNumberForm::kRecordAddress:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<Bytes> ReceiverDescription::ModeData(ModeCode mode, FilterCode filter) const {
  for (const ModeEncoding& encoding : modes) {
    if (encoding.mode != mode) continue;
    if (filter == kFilterNone) {
      Bytes data{encoding.mode_byte};
      if (encoding.second_byte) data.push_back(*encoding.second_byte);
      return data;
    }
    if (TakesFilter(encoding, filter)) return Bytes{encoding.mode_byte, filter};
  }
  return std::nullopt;
}

ModeAndFilter ReceiverDescription::ModeOfData(std::span<const uint8_t> data) const {
  if (quirks.second_mode_byte_overrides) return {SecondByteOverrides(modes, data), kFilterNone};
  if (data.empty() || !IsPackedBcd(data[0])) return {};
  const bool two = data.size() >= 2;
  if (two && !IsPackedBcd(data[1])) return {};
  // A mode whose second byte is its own first, then the mode byte with a filter, then alone.
  if (two) {
    for (const ModeEncoding& encoding : modes) {
      if (encoding.mode_byte == data[0] && encoding.second_byte == data[1]) return {encoding.mode};
    }
    for (const ModeEncoding& encoding : modes) {
      if (encoding.mode_byte == data[0] && TakesFilter(encoding, data[1])) {
        return {encoding.mode, data[1]};
      }
    }
  }
  for (const ModeEncoding& encoding : modes) {
    if (encoding.mode_byte == data[0] && !encoding.second_byte) return {encoding.mode};
  }
  return {};
}

Frequency ReceiverDescription::AtReceiver(Frequency frequency) const {
  if (!frequency.InUse()) return frequency;
  // As many decimals as the significant digits leave beside the whole MHz (at most the six of
  // a hertz), and never fewer than the resolution needs.
  int whole_digits = 0;
  for (int64_t whole = frequency.WholeMHz(); whole > 0; whole /= 10) ++whole_digits;
  const int decimals =
      std::min(kMHzDecimals,
               std::max(significant_digits - std::max(whole_digits, 1), DecimalsOf(resolution)));
  const int64_t rounded = RoundToUnit(frequency.hz(), PowerOfTen(kMHzDecimals - decimals));
  const int64_t step = std::max<int64_t>(resolution.hz(), 1);
  return Frequency::FromHz(rounded - rounded % step);
}

}  // namespace chanbox
