#include "radio/radio_commands.h"

#include "radio/bcd.h"

namespace chanbox {
namespace {

constexpr size_t kFrequencyDataBytes = 5;

}  // namespace

uint8_t MemoryNumberByte(int memory) { return PackedBcd(memory % 100); }

Bytes SetFrequencyData(const ReceiverDescription& model, Frequency frequency) {
  return FrequencyBcd(model.AtReceiver(frequency));
}

Bytes EncodeMode(const ReceiverDescription& model, ModeCode mode) {
  return model.ModeData(mode).value_or(Bytes{});
}

ModeCode DecodeMode(const ReceiverDescription& model, std::span<const uint8_t> data) {
  return model.ModeOfData(data).mode;
}

std::optional<Frequency> DecodeFrequency(std::span<const uint8_t> data) {
  // The FF of a blank memory, or a corrupt first byte: no frequency at all, not a wrong one.
  if (!data.empty() && !IsPackedBcd(data.front())) return Frequency();
  if (data.size() < kFrequencyDataBytes) return std::nullopt;
  std::optional<Frequency> frequency = FrequencyFromBcd(data.first(kFrequencyDataBytes));
  return frequency ? *frequency : Frequency();
}

}  // namespace chanbox
