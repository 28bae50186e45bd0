#pragma once
// One field of a memory record, read and written as its layout says (record_layout.h): the one
// place that knows what each encoding means.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "base/bytes.h"
#include "radio/record_layout.h"

namespace chanbox {

/// The field's layout in the format; nullptr where the model's record has no such field.
const RecordFieldLayout* FindField(const MemoryRecordFormat& format, RecordField field);
/// The bytes of a record before any mode tail, and of the longest record there can be.
int FixedRecordLength(const MemoryRecordFormat& format);
int LongestRecordLength(const MemoryRecordFormat& format);
/// Whether records of this mode byte may carry the mode tail.
bool ModeHasTail(const MemoryRecordFormat& format, uint8_t mode_byte);

/// The field's bytes in the record; empty where the record ends before the field. A mode tail
/// is whatever follows the fixed part.
std::span<const uint8_t> FieldBytes(const RecordFieldLayout& layout,
                                    std::span<const uint8_t> record);
/// The number a BCD field holds: kBcdNumber read high pair first, kBcdFrequency and kBcdOffset
/// lowest pair first (in hertz, in the offset's 100 Hz); nullopt for a field of another
/// encoding, one the record is too short for, or a byte that is not packed BCD.
std::optional<int64_t> FieldNumber(const RecordFieldLayout& layout,
                                   std::span<const uint8_t> record);
/// Writes `value` into a BCD field of the record in the field's encoding (the record must
/// reach to the field's end); digits beyond the field's bytes are left off.
void SetFieldNumber(const RecordFieldLayout& layout, int64_t value, Bytes& record);
/// Writes the bytes into the field (as many as it has).
void SetFieldBytes(const RecordFieldLayout& layout, std::span<const uint8_t> bytes, Bytes& record);

/// How messages name the field: "the attenuator", "the bank" (the format's bank word).
std::string FieldName(const MemoryRecordFormat& format, RecordField field);
/// "byte 11", "bytes 4 to 8": where the field lies, counted from 1.
std::string FieldPlace(const RecordFieldLayout& layout);
/// Two hex digits: 0x0F -> "0F".
std::string HexPair(uint8_t byte);

}  // namespace chanbox
