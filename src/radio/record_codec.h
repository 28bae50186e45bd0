#pragma once
// The memory records of the memory-content receivers, for every model through its layout
// (record_layout.h): whether bytes are a record the model takes, what a record holds for
// chanbox, and the record a write sends. chanbox models a memory's frequency, mode, filter and
// name; every other byte of the record travels with the channel as it was read, so that a
// restore gives the receiver back what it held, and a file edited by hand changes only what
// was edited.

#include <optional>
#include <span>
#include <string>

#include "radio/memory_content.h"
#include "radio/memory_names.h"
#include "radio/receiver_description.h"

namespace chanbox {

/// Where record bytes come from.
enum class RecordOrigin {
  /// A read answer: its length for its mode, BCD where the layout says BCD, neither FD nor FE.
  /// Its values are the receiver's own, kept whatever they are.
  kReceiver,
  /// A file, or anything else outside the receiver: the same, and every value in its set or
  /// range, the mode one of the model's.
  kFile,
};

/// Why the bytes are no record of the model, as a phrase ("the record is 19 bytes long; an
/// IC-R75 record is 21"); nullopt for a record it takes. `model` must have a record format.
std::optional<std::string> RecordFault(const ReceiverDescription& model,
                                       std::span<const uint8_t> record, RecordOrigin origin);

/// What a record without fault holds: its frequency, mode and filter (kModeNone for a mode byte
/// none of the model's modes has; kFilterNone for a filter byte the mode does not take), its
/// name, and the record itself.
MemoryContent ContentOfRecord(const ReceiverDescription& model, std::span<const uint8_t> record);
/// The record's name as read: its text, and whether some byte was stood in for.
NameReading NameOfRecord(const ReceiverDescription& model, std::span<const uint8_t> record);

/// What a read answer's data after the sub-command gives for the memory asked.
struct RecordReading {
  /// The memory's content (an empty memory's frequency is 0, its record empty); nullopt when
  /// the data is no record of the memory.
  std::optional<MemoryContent> content;
  /// Why it is none, as a phrase.
  std::string fault;
};
/// The memory's address then FF is an empty memory; a record without fault (RecordOrigin::
/// kReceiver) for this memory is its content; anything else is a fault: the memory is not
/// read, never stored as something else.
RecordReading ReadRecord(const ReceiverDescription& model, int memory,
                         std::span<const uint8_t> data);

/// The record a write of the channel sends to the memory.
struct RecordWrite {
  /// What the write carries after its sub-command; empty when there is a fault.
  Bytes record;
  /// Why nothing can be written, as a phrase.
  std::string fault;
  /// The channel had no record: the model's default record took its place.
  bool from_default = false;
  /// The channel's mode (with its filter) is none the model can be set to: the record keeps
  /// the mode and filter bytes it had.
  bool mode_kept = false;
};
/// `content.record` (checked as RecordOrigin::kReceiver: its length, BCD, no FD or FE; a value
/// the sources do not list may be the receiver's own and is sent back as it came), or the model's
/// default record where it is empty, with the address of `memory` and only what `content` changes
/// replaced: its frequency (which must be one the model can be set to) when it differs from the
/// record's, its mode and filter when either differs (a new mode byte leaves the mode tail off: it
/// belongs to the mode it came with), its name (written as NameToWrite says: cut, characters
/// replaced) when it differs from the record's name as read. Every other byte stays as it was.
RecordWrite RecordToWrite(const ReceiverDescription& model, int memory,
                          const MemoryContent& content);

}  // namespace chanbox
