/*
 * Finds, reads and writes the fields of a memory record from a format's layout table, and words
 * their names and places for fault texts. Record lengths are worked out from the same table, so a
 * change to the layout shifts lengths, reads and writes together. FieldBytes does the bounds
 * checks for reading, and FieldNumber builds on it; the two setters write by offset into a record
 * that must already be long enough.
 */
#include "radio/record_fields.h"

#include <algorithm>

#include "radio/bcd.h"

namespace chanbox {
namespace {

bool IsBcdEncoding(FieldEncoding encoding) {
  return encoding == FieldEncoding::kBcdNumber || encoding == FieldEncoding::kBcdFrequency ||
         encoding == FieldEncoding::kBcdOffset;
}

}  // namespace

// The pointer leads into the format's own list and lasts no longer than that; nullptr means the
// format lacks the field.
const RecordFieldLayout* FindField(const MemoryRecordFormat& format, RecordField field) {
  for (const RecordFieldLayout& layout : format.fields) {
    if (layout.field == field) return &layout;
  }
  return nullptr;
}

int FixedRecordLength(const MemoryRecordFormat& format) {
  int length = 0;
  for (const RecordFieldLayout& layout : format.fields) {
    if (layout.field != RecordField::kModeTail) {
      // Takes the farthest end, not the sum, so gaps between fields count: fields at 0 of length 2
      // and at 5 of length 3 give 8.
      length = std::max(length, layout.offset + layout.length);
    }
  }
  return length;
}

int LongestRecordLength(const MemoryRecordFormat& format) {
  const RecordFieldLayout* tail = FindField(format, RecordField::kModeTail);
  return FixedRecordLength(format) + (tail != nullptr ? tail->length : 0);
}

// Both are needed: a tail field in the layout and the mode byte in the list of tail modes.
bool ModeHasTail(const MemoryRecordFormat& format, uint8_t mode_byte) {
  return FindField(format, RecordField::kModeTail) != nullptr &&
         std::find(format.tail_modes.begin(), format.tail_modes.end(), mode_byte) !=
             format.tail_modes.end();
}

// The result is a view into the record, so it must not outlive or be used after a resize of those
// bytes.
std::span<const uint8_t> FieldBytes(const RecordFieldLayout& layout,
                                    std::span<const uint8_t> record) {
  const size_t offset = static_cast<size_t>(layout.offset);
  if (layout.field == RecordField::kModeTail) {
    // The tail runs to the end of the record, whatever length the layout gives it, and is empty
    // when the record stops at its offset.
    return offset <= record.size() ? record.subspan(offset) : std::span<const uint8_t>();
  }
  const size_t length = static_cast<size_t>(layout.length);
  // A field is given whole or not at all, never cut short.
  if (offset + length > record.size()) return {};
  return record.subspan(offset, length);
}

std::optional<int64_t> FieldNumber(const RecordFieldLayout& layout,
                                   std::span<const uint8_t> record) {
  if (!IsBcdEncoding(layout.encoding)) return std::nullopt;
  const std::span<const uint8_t> bytes = FieldBytes(layout, record);
  if (bytes.empty()) return std::nullopt;
  int64_t value = 0;
  const bool high_first = layout.encoding == FieldEncoding::kBcdNumber;
  for (size_t n = 0; n < bytes.size(); ++n) {
    // Takes the most significant pair first in either byte order. A kBcdNumber of 01 23 is 123; a
    // kBcdFrequency of 00 50 23 01 is read from its end as 1, 123, 12350, 1235000.
    const uint8_t byte = high_first ? bytes[n] : bytes[bytes.size() - 1 - n];
    // One bad pair voids the whole number, so no partly read value gets out.
    if (!IsPackedBcd(byte)) return std::nullopt;
    value = value * 100 + PackedBcdValue(byte);
  }
  return value;
}

// The reverse of FieldNumber, filling from the lowest pair up. A negative value is written as 0,
// and digits beyond the field are dropped: 12345 in two bytes of kBcdNumber becomes 23 45. The
// caller must see that the value fits.
void SetFieldNumber(const RecordFieldLayout& layout, int64_t value, Bytes& record) {
  const bool high_first = layout.encoding == FieldEncoding::kBcdNumber;
  int64_t rest = value < 0 ? 0 : value;
  for (int n = 0; n < layout.length; ++n) {
    const int at = high_first ? layout.offset + layout.length - 1 - n : layout.offset + n;
    // A field reaching past the record throws here, as at() checks the index; the record is not
    // grown.
    record.at(static_cast<size_t>(at)) = PackedBcd(static_cast<int>(rest % 100));
    rest /= 100;
  }
}

// Stops at the shorter of field and input: extra input is ignored, and with too little the rest of
// the field keeps its old bytes.
void SetFieldBytes(const RecordFieldLayout& layout, std::span<const uint8_t> bytes, Bytes& record) {
  for (int n = 0; n < layout.length && n < static_cast<int>(bytes.size()); ++n) {
    record.at(static_cast<size_t>(layout.offset + n)) = bytes[static_cast<size_t>(n)];
  }
}

std::string FieldName(const MemoryRecordFormat& format, RecordField field) {
  switch (field) {
    case RecordField::kBank:
      return "the " + std::string(format.bank_word.empty() ? "bank" : format.bank_word);
    case RecordField::kChannel:
      // Where the address has bank bytes the number counts within a bank, so it is worded as a
      // channel.
      return format.bank_bytes > 0 ? "the channel" : "the memory number";
    case RecordField::kSelect:
      return "the scan select";
    case RecordField::kFrequency:
      return "the frequency";
    case RecordField::kMode:
      return "the mode";
    case RecordField::kFilter:
      return "the filter";
    case RecordField::kDuplex:
      return "the duplex";
    case RecordField::kOffset:
      return "the duplex offset";
    case RecordField::kTuningStep:
      return "the tuning step";
    case RecordField::kProgrammableStep:
      return "the programmable step";
    case RecordField::kAttenuator:
      return "the attenuator";
    case RecordField::kPreamp:
      return "the preamp";
    case RecordField::kAntenna:
      return "the antenna";
    case RecordField::kIpPlus:
      return "the IP+";
    case RecordField::kScan:
      return "the scan select and skip";
    case RecordField::kName:
      return "the name";
    case RecordField::kModeTail:
      return "the mode's own bytes";
  }
  // Reached only by a value outside the cases above.
  return "a field";
}

std::string FieldPlace(const RecordFieldLayout& layout) {
  // Offsets count from 0, the text from 1: offset 3 with length 4 is "bytes 4 to 7".
  const int first = layout.offset + 1;
  if (layout.length == 1) return "byte " + std::to_string(first);
  return "bytes " + std::to_string(first) + " to " + std::to_string(first + layout.length - 1);
}

std::string HexPair(uint8_t byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  // The high half comes first: A7 gives digits 10 and 7, and so "A7".
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

}  // namespace chanbox
