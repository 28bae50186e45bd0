#pragma once
// Where a memory of a memory-content receiver lies: chanbox numbers every memory with one flat
// number (a CSV file's Location, the buffer's index), and its record and frames name it by bank
// (or group) and channel. The flat number is bank * bank_factor + channel: on the IC-R8600
// group 5 channel 12 is 512, on the IC-R8500 bank 19 channel 123 is 19123, and the IC-R75,
// which has no banks, numbers its memories as it shows them (P1 and P2 are 100 and 101).

#include <optional>
#include <span>
#include <string>

#include "base/bytes.h"
#include "radio/receiver_description.h"
#include "radio/record_layout.h"

namespace chanbox {

struct MemoryPlace {
  int bank = 0;  // 0 where the model has no banks
  int channel = 0;
  bool operator==(const MemoryPlace&) const = default;
};

/// The block the memory lies in; nullptr where the model has no such memory.
const MemoryBlock* BlockOfMemory(const MemoryRecordFormat& format, int memory);
/// The bank and channel of the memory; nullopt where the model has no such memory.
std::optional<MemoryPlace> PlaceOfMemory(const MemoryRecordFormat& format, int memory);
/// The memory at the place; nullopt where the model has none there.
std::optional<int> MemoryAt(const MemoryRecordFormat& format, MemoryPlace place);

/// The bytes a record and a read name the memory by: the bank in bank_bytes of BCD, then the
/// channel in two, high pair first (group 5 channel 12: 00 05 00 12; memory 39: 00 39);
/// nullopt where the model has no such memory.
std::optional<Bytes> RecordAddress(const MemoryRecordFormat& format, int memory);
/// How many bytes an address is.
int RecordAddressLength(const MemoryRecordFormat& format);
/// The memory the first bytes of a record name; nullopt for bytes too few, not BCD, or naming
/// no memory of the model.
std::optional<int> MemoryOfAddress(const MemoryRecordFormat& format,
                                   std::span<const uint8_t> record);

/// The memory as the receiver shows it: "memory 39", "P1", "bank 19 channel 123",
/// "bank 23 (PROG) channel 0P1", "group 5 channel 12". Models without a record format, and
/// numbers that are no memory, give "memory N".
std::string MemoryPlaceText(const ReceiverDescription& model, int memory);

/// Whether chanbox may clear the memory: the model clears memories, and this one is not among
/// those its receiver only ever writes (the IC-R8600's program-scan edges, group 102).
bool CanClearMemory(const ReceiverDescription& model, int memory);
/// Whether the receiver itself sets whether it has the memory (an IC-R8500 channel beyond the
/// size its bank is set to): a refusal of it may be that it has none.
bool SizedByReceiver(const ReceiverDescription& model, int memory);
/// Whether a backup of the whole receiver reads the memory.
bool InWholeBackup(const ReceiverDescription& model, int memory);

}  // namespace chanbox
