/*
 * Converts between a memory's flat number, its bank and channel, and the BCD address bytes of a
 * record, and tells what a model allows for a memory. The format's blocks decide which places
 * exist: the conversions look a place up there and give nothing when no block holds it.
 * PlaceOfNumber is bare arithmetic, so its result counts only once BlockAt has found a block for
 * it. Each function works from its arguments alone.
 */
#include "radio/memory_places.h"

#include "radio/bcd.h"

namespace chanbox {
namespace {

// The channel's two bytes after the bank's.
constexpr int kChannelBytes = 2;

bool InBlock(const MemoryBlock& block, MemoryPlace place) {
  return place.bank >= block.first_bank && place.bank <= block.last_bank &&
         place.channel >= block.first_channel && place.channel <= block.last_channel;
}

const MemoryBlock* BlockAt(const MemoryRecordFormat& format, MemoryPlace place) {
  // Should blocks overlap, the first in the list decides the names and flags.
  for (const MemoryBlock& block : format.blocks) {
    if (InBlock(block, place)) return &block;
  }
  return nullptr;
}

// The place a flat number stands for, whether or not the model has a memory there.
MemoryPlace PlaceOfNumber(const MemoryRecordFormat& format, int memory) {
  // Without banks the whole number is the channel and the bank stays 0; this also keeps a factor
  // of 0 out of the division below.
  if (format.bank_bytes == 0 || format.bank_factor <= 0) return {0, memory};
  return {memory / format.bank_factor, memory % format.bank_factor};
}

// `value` in `bytes` packed BCD bytes, the high pair first.
void AppendBcd(Bytes& out, int value, int bytes) {
  // 123 in two bytes: n = 1 divides once and gives 01, n = 0 gives 23. With 0 bytes nothing is
  // appended, which is how a model without banks gets an address of the channel alone.
  for (int n = bytes - 1; n >= 0; --n) {
    int pair = value;
    for (int k = 0; k < n; ++k) pair /= 100;
    out.push_back(PackedBcd(pair % 100));
  }
}

// No bytes give 0, the bank MemoryAt expects of a format without bank bytes.
std::optional<int> BcdValue(std::span<const uint8_t> bytes) {
  int value = 0;
  for (uint8_t byte : bytes) {
    if (!IsPackedBcd(byte)) return std::nullopt;
    value = value * 100 + PackedBcdValue(byte);
  }
  return value;
}

}  // namespace

const MemoryBlock* BlockOfMemory(const MemoryRecordFormat& format, int memory) {
  // Division rounds toward zero, so with a factor of 100 the number -1 would become bank 0,
  // channel -1.
  if (memory < 0) return nullptr;
  return BlockAt(format, PlaceOfNumber(format, memory));
}

std::optional<MemoryPlace> PlaceOfMemory(const MemoryRecordFormat& format, int memory) {
  if (BlockOfMemory(format, memory) == nullptr) return std::nullopt;
  return PlaceOfNumber(format, memory);
}

std::optional<int> MemoryAt(const MemoryRecordFormat& format, MemoryPlace place) {
  if (BlockAt(format, place) == nullptr) return std::nullopt;
  // Without banks the channel is the number; with them the channel stays below the factor.
  if (format.bank_bytes == 0)
    return place.bank == 0 ? std::optional<int>(place.channel) : std::nullopt;
  // A channel at or above the factor would take another memory's number: with a factor of 100,
  // bank 5 channel 100 would come out as 600, which is bank 6 channel 0.
  if (place.channel >= format.bank_factor) return std::nullopt;
  return place.bank * format.bank_factor + place.channel;
}

std::optional<Bytes> RecordAddress(const MemoryRecordFormat& format, int memory) {
  const std::optional<MemoryPlace> place = PlaceOfMemory(format, memory);
  if (!place) return std::nullopt;
  Bytes address;
  AppendBcd(address, place->bank, format.bank_bytes);
  AppendBcd(address, place->channel, kChannelBytes);
  return address;
}

int RecordAddressLength(const MemoryRecordFormat& format) {
  return format.bank_bytes + kChannelBytes;
}

std::optional<int> MemoryOfAddress(const MemoryRecordFormat& format,
                                   std::span<const uint8_t> record) {
  // Keeps the two slices below within the record; bytes after the address are not looked at.
  if (static_cast<int>(record.size()) < RecordAddressLength(format)) return std::nullopt;
  const std::optional<int> bank = BcdValue(record.first(format.bank_bytes));
  const std::optional<int> channel = BcdValue(record.subspan(format.bank_bytes, kChannelBytes));
  if (!bank || !channel) return std::nullopt;
  return MemoryAt(format, {*bank, *channel});
}

std::string MemoryPlaceText(const ReceiverDescription& model, int memory) {
  const std::string plain = "memory " + std::to_string(memory);
  if (model.record == nullptr) return plain;
  const MemoryRecordFormat& format = *model.record;
  const MemoryBlock* block = BlockOfMemory(format, memory);
  if (block == nullptr) return plain;
  const MemoryPlace place = PlaceOfNumber(format, memory);
  // Names count from the block's first channel, and the block holds the place, so the difference
  // is never negative. A list shorter than the block leaves its later channels shown by number.
  const size_t index = static_cast<size_t>(place.channel - block->first_channel);
  const std::string channel = index < block->channel_names.size()
                                  ? std::string(block->channel_names[index])
                                  : std::to_string(place.channel);
  if (format.bank_bytes == 0) return index < block->channel_names.size() ? channel : plain;
  std::string text = std::string(format.bank_word) + " " + std::to_string(place.bank);
  if (!block->bank_name.empty()) text += " (" + std::string(block->bank_name) + ")";
  return text + " channel " + channel;
}

bool CanClearMemory(const ReceiverDescription& model, int memory) {
  if (!model.has_memory_clear) return false;
  // Without a record format there are no blocks to ask, so the number itself is not checked here.
  if (model.record == nullptr) return true;
  const MemoryBlock* block = BlockOfMemory(*model.record, memory);
  return block != nullptr && block->clearable;
}

bool SizedByReceiver(const ReceiverDescription& model, int memory) {
  if (model.record == nullptr) return false;
  const MemoryBlock* block = BlockOfMemory(*model.record, memory);
  return block != nullptr && block->sized_by_receiver;
}

bool InWholeBackup(const ReceiverDescription& model, int memory) {
  if (model.record == nullptr) return model.HasMemory(memory);
  const MemoryBlock* block = BlockOfMemory(*model.record, memory);
  return block != nullptr && block->in_backup;
}

}  // namespace chanbox
