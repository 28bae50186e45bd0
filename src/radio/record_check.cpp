// Whether bytes are a record the model takes (record_codec.h).

#include <algorithm>

#include "radio/bcd.h"
#include "radio/record_codec.h"
#include "radio/record_fields.h"

namespace chanbox {
namespace {

// RecordFault refuses these two values at every position of a record, whatever its origin, because
// inside a frame they would read as its start or its end.
constexpr uint8_t kFrameBytes[] = {0xFD, 0xFE};

// The bytes 01 and 0A come out as "01 0A": the space is put in only once the text holds something,
// so none leads or trails.
std::string BytesText(std::span<const uint8_t> bytes) {
  std::string text;
  for (uint8_t byte : bytes) text += (text.empty() ? "" : " ") + HexPair(byte);
  return text;
}

// "AM", or "mode byte 06" for a byte none of the model's modes has.
std::string ModeText(const ReceiverDescription& model, uint8_t mode_byte) {
  for (const ModeEncoding& encoding : model.modes) {
    // An encoding with a second byte is passed over, since the single mode byte of a record cannot
    // tell it from others that share its first byte.
    if (encoding.mode_byte != mode_byte || encoding.second_byte) continue;
    if (const std::optional<ModeName> name = NameOfMode(encoding.mode)) {
      return std::string(name->name);
    }
  }
  return "mode byte " + HexPair(mode_byte);
}

bool IsModeByte(const ReceiverDescription& model, uint8_t byte) {
  // The same rule as EncodingOf in the codec: only encodings without a second byte count, so a
  // mode byte accepted here is one that SetMode could write.
  return std::any_of(model.modes.begin(), model.modes.end(), [&](const ModeEncoding& encoding) {
    return encoding.mode_byte == byte && !encoding.second_byte;
  });
}

std::optional<std::string> LengthFault(const ReceiverDescription& model,
                                       std::span<const uint8_t> record) {
  const MemoryRecordFormat& format = *model.record;
  const size_t fixed = static_cast<size_t>(FixedRecordLength(format));
  const bool tails = FindField(format, RecordField::kModeTail) != nullptr;
  const std::string is = "the record is " + std::to_string(record.size()) + " bytes long; an " +
                         std::string(model.name) + " record";
  // This comes before anything is read from the record. The fixed length reaches past the end of
  // the mode field, so the mode byte read further down is in bounds.
  if (record.size() < fixed) {
    return is + " is " + (tails ? "at least " : "") + std::to_string(fixed);
  }
  // A record of exactly the fixed length passes even in a mode that may have a tail: the tail may
  // be missing altogether.
  if (record.size() == fixed) return std::nullopt;
  const RecordFieldLayout* mode = FindField(format, RecordField::kMode);
  const uint8_t mode_byte = mode != nullptr ? record[static_cast<size_t>(mode->offset)] : 0;
  // Past the fixed length only a tail can follow. A format without a tail field, or a mode byte
  // not listed in its tail modes, makes any extra byte a fault.
  if (!ModeHasTail(format, mode_byte)) {
    return is + (tails ? " in " + ModeText(model, mode_byte) : std::string()) + " is " +
           std::to_string(fixed);
  }
  // The tail's length in the layout is its greatest, not its only one: with 21 fixed bytes and a
  // tail of 5, a tail mode passes with 21 to 26 bytes.
  const size_t longest = static_cast<size_t>(LongestRecordLength(format));
  if (record.size() > longest) {
    return is + " in " + ModeText(model, mode_byte) + " is at most " + std::to_string(longest);
  }
  return std::nullopt;
}

// What a file's value must be beside BCD: in its set, in its range, one of the model's modes.
std::optional<std::string> ValueFault(const ReceiverDescription& model,
                                      const RecordFieldLayout& layout,
                                      std::span<const uint8_t> record) {
  // Must not be empty, as the tests below read the first byte; RecordFault skips a field without
  // bytes before it calls here.
  const std::span<const uint8_t> bytes = FieldBytes(layout, record);
  const std::string field =
      FieldName(*model.record, layout.field) + " (" + FieldPlace(layout) + ") is ";
  if (layout.field == RecordField::kMode && !IsModeByte(model, bytes[0])) {
    return field + HexPair(bytes[0]) + ", none of the " + std::string(model.name) + "'s modes";
  }
  if (layout.encoding == FieldEncoding::kOneOf &&
      std::find(layout.values.begin(), layout.values.end(), bytes[0]) == layout.values.end()) {
    return field + HexPair(bytes[0]) + ", not one of " + BytesText(layout.values);
  }
  if (layout.range.Given()) {
    // Gives nothing for a field that is not BCD, and the range is then not tested.
    const std::optional<int64_t> value = FieldNumber(layout, record);
    const NumberRange& range = layout.range;
    // Steps are counted from zero, not from the low end: with 100 to 9900 in steps of 100, 250
    // leaves 50 and is refused. The step is a divisor, so it must not be zero.
    if (value && (*value < range.low || *value > range.high || *value % range.multiple_of != 0)) {
      std::string wanted = std::to_string(range.low) + " to " + std::to_string(range.high);
      if (range.multiple_of > 1) wanted += " in steps of " + std::to_string(range.multiple_of);
      return field + std::to_string(*value) + ", not " + wanted;
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> RecordFault(const ReceiverDescription& model,
                                       std::span<const uint8_t> record, RecordOrigin origin) {
  // The length goes first because the field reads below depend on it. The first fault found is the
  // one returned.
  if (std::optional<std::string> fault = LengthFault(model, record)) return fault;
  // Runs over the whole record, so bytes that no field covers and those of the tail are tested
  // too. The position is told counting from 1, as FieldPlace does.
  for (size_t n = 0; n < record.size(); ++n) {
    if (std::find(std::begin(kFrameBytes), std::end(kFrameBytes), record[n]) !=
        std::end(kFrameBytes)) {
      return "byte " + std::to_string(n + 1) + " is " + HexPair(record[n]) +
             ", which only begins or ends a frame";
    }
  }
  for (const RecordFieldLayout& layout : model.record->fields) {
    const std::span<const uint8_t> bytes = FieldBytes(layout, record);
    if (bytes.empty()) continue;  // a mode tail the record does not have
    const bool bcd = layout.encoding == FieldEncoding::kBcdNumber ||
                     layout.encoding == FieldEncoding::kBcdFrequency ||
                     layout.encoding == FieldEncoding::kBcdOffset;
    // Both origins must pass this, and it precedes the value tests, so that a bad digit is
    // reported here instead of making FieldNumber return nothing and the range go untested.
    if (bcd && !std::all_of(bytes.begin(), bytes.end(), IsPackedBcd)) {
      return FieldName(*model.record, layout.field) + " (" + FieldPlace(layout) +
             ") is not BCD: " + BytesText(bytes);
    }
    if (origin == RecordOrigin::kFile) {
      if (std::optional<std::string> fault = ValueFault(model, layout, record)) return fault;
    }
  }
  return std::nullopt;
}

}  // namespace chanbox
