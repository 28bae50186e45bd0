#pragma once
// What chanbox knows of a receiver model, in one value: its CI-V address, its memories and how
// select-memory numbers them, the frequencies CI-V can set and those the receiver holds, its
// modes with their bytes, whether it clears a memory, the speeds it offers and its quirks. The
// code reads these instead of constants of its own: a model is a row of ReceiverModels(), not
// a branch.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "base/bytes.h"
#include "base/frequency.h"
#include "base/memory_numbers.h"
#include "base/mode.h"

namespace chanbox {

/// chanbox's own address on the bus, the controller's.
inline constexpr uint8_t kControllerAddress = 0xF1;

/// Frequencies from `low` to `high`, both included.
struct FrequencyRange {
  Frequency low;
  Frequency high;
  bool Contains(Frequency frequency) const { return frequency >= low && frequency <= high; }
};

/// A mode as the receiver's set-mode frame takes it and its mode answer gives it: the mode
/// byte, then either a second byte that belongs to the mode itself or, where the receiver has
/// filters, the channel's filter byte.
struct ModeEncoding {
  ModeCode mode = kModeNone;
  uint8_t mode_byte = 0;
  /// A second byte that is part of the mode, not a filter the channel chooses (the IC-R7000's
  /// FMN 05 02 and SSB 05 00); nullopt where the mode byte may go alone.
  std::optional<uint8_t> second_byte;
  /// The filter bytes (a channel's FilterCode) the receiver takes after the mode byte; empty
  /// where it takes none. A channel without a filter sends the mode byte alone, and the
  /// receiver takes the mode's own filter.
  std::span<const FilterCode> filters;
};

/// How select-memory (08) names a memory.
enum class MemoryNumberForm {
  /// One packed BCD byte below 100 (45 -> 45), two from 100 on, the high pair first
  /// (100 -> 01 00, 999 -> 09 99, 1019 -> 10 19). (Receivers that always take two bytes, the
  /// IC-R75's 0001 to 0101, get a form of their own with their row.)
  kOneByteBelowHundred,
  /// Always two packed BCD bytes, the high pair first (39 -> 00 39, 101 -> 01 01): the IC-R75.
  kTwoBytes,
  /// Select-memory names a channel of the bank selected before it: chanbox names these
  /// memories by their record's address instead (memory_places.h), and has no select data for
  /// them.
  kRecordAddress,
};

/// How a model's memories go over CI-V (memory_protocol.h).
enum class MemoryProtocolKind {
  kSelectThenRead,  // select the memory (08), then read (03, 04) or set and write (05, 06, 09)
  kMemoryContent,   // read and write a memory's whole record (1A), as `record` lays it out
};

struct MemoryRecordFormat;  // radio/record_layout.h

/// What one model does its own way, named in one place.
struct ReceiverQuirks {
  /// Its frequencies from 1 GHz on are chosen with a switch on its front panel; a set-frequency
  /// frame sets none of them (the IC-R7000).
  bool ghz_switch = false;
  /// Its mode answers are read the way its files have always had them (the IC-R7000): the
  /// first byte as a one-byte mode, then the second byte as a two-byte mode's second, which
  /// overrides it whatever the first (05 02 is FMN, 05 00 and 02 00 SSB).
  bool second_mode_byte_overrides = false;
};

struct ReceiverDescription {
  std::string_view name;
  /// The CI-V address it leaves the factory with.
  uint8_t address = 0;
  MemoryNumbers memories;
  MemoryNumberForm memory_number_form = MemoryNumberForm::kOneByteBelowHundred;
  /// The memories it scans, from this one to memories.last; none where not known.
  std::optional<int> first_scan_memory;
  /// Scan-edge memories that select-memory reaches beside the memories, read and written like
  /// them where the receiver answers them: never part of a default backup, and kept only in a
  /// CSV file. None where the model has none known.
  std::optional<MemoryNumbers> scan_edges;
  /// What a set-frequency frame can set.
  std::span<const FrequencyRange> settable;
  /// What its memories may hold: the settable ranges, and any chosen on its front panel, which
  /// CI-V can neither set nor put back.
  std::span<const FrequencyRange> holds;
  /// What a set-frequency frame leaves in the receiver: the frequency rounded to
  /// `significant_digits` digits of MHz (never to a unit coarser than `resolution`), then
  /// whatever lies below `resolution` dropped, not rounded.
  int significant_digits = 0;
  Frequency resolution;
  std::span<const ModeEncoding> modes;
  /// Whether it has memory clear (0B). Without it a memory is never cleared by chanbox.
  bool has_memory_clear = true;
  /// The speeds its CI-V port can be set to, in the order worth trying: the factory setting
  /// first.
  std::span<const int> speeds;
  ReceiverQuirks quirks;
  MemoryProtocolKind memory_protocol = MemoryProtocolKind::kSelectThenRead;
  /// The memory-content receivers' record, banks, names and clear (record_layout.h); null for
  /// the others.
  const MemoryRecordFormat* record = nullptr;

  int FactorySpeed() const { return speeds.empty() ? 0 : speeds.front(); }
  int MemoryCount() const { return memories.Count(); }
  bool HasMemory(int memory) const { return memories.Has(memory); }
  bool HasScanEdge(int memory) const { return scan_edges && scan_edges->Has(memory); }

  /// In one of the settable ranges.
  bool Settable(Frequency frequency) const;
  /// In one of the ranges its memories may hold.
  bool Holds(Frequency frequency) const;
  /// The lowest and the highest frequency a set-frequency frame can set.
  Frequency LowestSettable() const;
  Frequency HighestSettable() const;
  /// The lowest frequency its memories may hold: below it nothing can be lost.
  Frequency LowestHeld() const;

  /// The data of select-memory for the memory, as memory_number_form says; nullopt for a
  /// number the form cannot carry (below 0, above 9999, any for kRecordAddress), which is
  /// never wrapped into another.
  std::optional<Bytes> MemoryNumberData(int memory) const;

  /// Whether a set-mode frame can set the mode with the filter (kFilterNone: the mode's own).
  bool SetsMode(ModeCode mode, FilterCode filter = kFilterNone) const {
    return ModeData(mode, filter).has_value();
  }
  /// The set-mode data of the mode with the filter; nullopt for kModeNone, a mode the receiver
  /// does not have, or a filter that mode does not take.
  std::optional<Bytes> ModeData(ModeCode mode, FilterCode filter = kFilterNone) const;
  /// The mode a mode answer's data carries; kModeNone for bytes that are none of its modes or
  /// not packed BCD. One byte or two are taken; a second byte that is no filter of the mode is
  /// read as the mode's own filter.
  ModeAndFilter ModeOfData(std::span<const uint8_t> data) const;

  /// What the receiver holds after a set-frequency frame for `frequency` (significant_digits,
  /// resolution). Nothing at or below 0 Hz is changed.
  Frequency AtReceiver(Frequency frequency) const;
  /// The one rule for "the same frequency" wherever the receiver is concerned (a read-back, a
  /// comparison with the receiver): equal once each is what the receiver holds for it. The
  /// buffer's own channels (repeated channels, key U) compare their stored hertz instead: two
  /// values the receiver would hold alike are still two channels to the operator.
  bool SameAtReceiver(Frequency a, Frequency b) const { return AtReceiver(a) == AtReceiver(b); }
};

/// Every model chanbox knows, the IC-R7000 first (receiver_models.cpp).
std::span<const ReceiverDescription> ReceiverModels();
/// The model named `name`: "IC-R7100" in any letter case, and without its "IC-" ("R7100");
/// nullptr for a name that is none.
const ReceiverDescription* FindReceiverModel(std::string_view name);

/// The ICOM IC-R7000, the model chanbox serves unless told otherwise.
extern const ReceiverDescription& kIcR7000;

}  // namespace chanbox
