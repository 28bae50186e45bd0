/*
 * Turns the bytes of a memory record into channel content and back, with RecordFault as the gate
 * on both ways. Reading checks the data and its address, then lets ContentOfRecord pick out the
 * fields. Writing starts from the channel's own record or the model's default, decodes that as a
 * baseline, and replaces only the fields where the channel differs from it. The result is checked
 * once more before it is handed out. Nothing is kept between calls; the model description supplies
 * the layout, modes and limits.
 */
#include "radio/record_codec.h"

#include <algorithm>

#include "radio/bcd.h"
#include "radio/memory_places.h"
#include "radio/record_fields.h"

namespace chanbox {
namespace {

// The mode a channel's record is written with: the mode byte and the filters it takes.
const ModeEncoding* EncodingOf(const ReceiverDescription& model, ModeCode mode) {
  for (const ModeEncoding& encoding : model.modes) {
    // The first encoding of the mode without a second byte wins, so the order of the model's list
    // matters.
    if (encoding.mode == mode && !encoding.second_byte) return &encoding;
  }
  return nullptr;
}

// An empty filter list takes no filter, so SetMode turns down a channel that names a filter for
// such a mode.
bool Takes(const ModeEncoding& encoding, FilterCode filter) {
  return std::find(encoding.filters.begin(), encoding.filters.end(), filter) !=
         encoding.filters.end();
}

// Gives 0 when the format lacks the field, which looks the same as a stored 0; a caller that must
// tell them apart asks FindField. The record must reach the field's offset.
uint8_t ByteOf(const MemoryRecordFormat& format, RecordField field,
               std::span<const uint8_t> record) {
  const RecordFieldLayout* layout = FindField(format, field);
  return layout != nullptr ? record[static_cast<size_t>(layout->offset)] : 0;
}

// Sets the mode and filter bytes the channel asks for; false where the model cannot be set to
// them (the record keeps its own).
bool SetMode(const ReceiverDescription& model, const MemoryContent& content, Bytes& record) {
  const MemoryRecordFormat& format = *model.record;
  const RecordFieldLayout* mode = FindField(format, RecordField::kMode);
  const RecordFieldLayout* filter = FindField(format, RecordField::kFilter);
  const ModeEncoding* encoding = EncodingOf(model, content.mode);
  // Both refusals come before the first change, so a false return leaves the record as it was.
  if (mode == nullptr || encoding == nullptr) return false;
  if (content.filter != kFilterNone && !Takes(*encoding, content.filter)) return false;
  // Read before anything is overwritten: the old mode byte decides below whether the filter and
  // the tail stay.
  const uint8_t old_mode = ByteOf(format, RecordField::kMode, record);
  const uint8_t old_filter = ByteOf(format, RecordField::kFilter, record);
  // No filter given: the record's where the mode stays and takes it, else the mode's first.
  FilterCode wanted = content.filter;
  if (wanted == kFilterNone) {
    const bool keep = old_mode == encoding->mode_byte && Takes(*encoding, old_filter);
    // With filters 1, 2 and 3, an unchanged mode holding 2 keeps 2, while a new mode takes 1. A
    // mode that lists no filters leaves the old byte in place.
    wanted = keep || encoding->filters.empty() ? old_filter : encoding->filters.front();
  }
  // A mode tail belongs to the mode it came with (tones of FM, the NAC of P25).
  if (old_mode != encoding->mode_byte)
    record.resize(static_cast<size_t>(FixedRecordLength(format)));
  record[static_cast<size_t>(mode->offset)] = encoding->mode_byte;
  if (filter != nullptr) record[static_cast<size_t>(filter->offset)] = wanted;
  return true;
}

// Starts from a fresh RecordWrite, so the record stays empty and a from_default set earlier by the
// caller is not passed on.
RecordWrite Fault(std::string why) {
  RecordWrite write;
  write.fault = std::move(why);
  return write;
}

}  // namespace

NameReading NameOfRecord(const ReceiverDescription& model, std::span<const uint8_t> record) {
  const RecordFieldLayout* name = FindField(*model.record, RecordField::kName);
  return name != nullptr ? ReadName(FieldBytes(*name, record)) : NameReading{};
}

MemoryContent ContentOfRecord(const ReceiverDescription& model, std::span<const uint8_t> record) {
  const MemoryRecordFormat& format = *model.record;
  MemoryContent content;
  if (const RecordFieldLayout* frequency = FindField(format, RecordField::kFrequency)) {
    content.frequency = Frequency::FromHz(FieldNumber(*frequency, record).value_or(0));
  }
  Bytes mode_data = {ByteOf(format, RecordField::kMode, record)};
  const uint8_t filter = ByteOf(format, RecordField::kFilter, record);
  // A filter byte that is not BCD is held back, and the mode is then looked up from its own byte
  // alone.
  if (FindField(format, RecordField::kFilter) != nullptr && IsPackedBcd(filter)) {
    mode_data.push_back(filter);
  }
  const ModeAndFilter mode = model.ModeOfData(mode_data);
  content.mode = mode.mode;
  content.filter = mode.filter;
  content.name = NameOfRecord(model, record).text;
  content.record.assign(record.begin(), record.end());
  return content;
}

RecordReading ReadRecord(const ReceiverDescription& model, int memory,
                         std::span<const uint8_t> data) {
  const std::optional<Bytes> address = RecordAddress(*model.record, memory);
  if (!address) return {std::nullopt, "the " + std::string(model.name) + " has no such memory"};
  // The size is compared first, so that std::equal does not run past the end of short data.
  const bool addressed =
      data.size() >= address->size() && std::equal(address->begin(), address->end(), data.begin());
  // Must precede RecordFault, which would refuse such short data for its length. For an address of
  // 00 05, the data 00 05 FF is an empty memory.
  if (addressed && data.size() == address->size() + 1 && data.back() == 0xFF) {
    return {MemoryContent{}, ""};
  }
  if (std::optional<std::string> fault = RecordFault(model, data, RecordOrigin::kReceiver)) {
    return {std::nullopt, *fault};
  }
  if (!addressed) {
    const std::optional<int> other = MemoryOfAddress(*model.record, data);
    return {std::nullopt, "the record is " + (other ? "for " + MemoryPlaceText(model, *other)
                                                    : std::string("for no memory"))};
  }
  return {ContentOfRecord(model, data), ""};
}

RecordWrite RecordToWrite(const ReceiverDescription& model, int memory,
                          const MemoryContent& content) {
  const MemoryRecordFormat& format = *model.record;
  const std::optional<Bytes> address = RecordAddress(format, memory);
  if (!address) return Fault("the " + std::string(model.name) + " has no such memory");
  if (!content.frequency.InUse()) return Fault("the channel has no frequency");
  RecordWrite write;
  Bytes record;
  if (content.record.empty()) {
    record.assign(format.default_record.begin(), format.default_record.end());
    write.from_default = true;
  } else {
    // Checked before it is decoded or changed, since ByteOf and the field writers rely on its
    // length.
    if (std::optional<std::string> fault =
            RecordFault(model, content.record, RecordOrigin::kReceiver)) {
      return Fault(*fault);
    }
    record = content.record;
  }
  // Taken before any field changes: the comparisons below measure the channel against what the
  // record held.
  const MemoryContent held = ContentOfRecord(model, record);
  // A record read from one memory may be written to another, so its address is replaced in every
  // case.
  std::copy(address->begin(), address->end(), record.begin());

  const RecordFieldLayout* frequency = FindField(format, RecordField::kFrequency);
  if (frequency != nullptr && content.frequency != held.frequency) {
    // Asked only for a changed frequency; one equal to the record's goes back in its own bytes
    // without this test.
    if (!model.Settable(content.frequency)) {
      return Fault(content.frequency.ExactMHzText(4) + " MHz is not one the " +
                   std::string(model.name) + " can be set to");
    }
    SetFieldNumber(*frequency, model.AtReceiver(content.frequency).hz(), record);
  }
  // A channel that names no filter does not count as a change of filter.
  const bool filter_differs = content.filter != kFilterNone && content.filter != held.filter;
  if ((content.mode != held.mode || filter_differs) && content.mode != kModeNone) {
    write.mode_kept = !SetMode(model, content, record);
  }
  const RecordFieldLayout* name = FindField(format, RecordField::kName);
  if (name != nullptr && content.name != held.name) {
    SetFieldBytes(*name, NameToWrite(format.names, content.name).bytes, record);
  }
  // Covers the default record, unchecked until now, and the edits above, including a tail cut off
  // by a new mode.
  if (std::optional<std::string> fault = RecordFault(model, record, RecordOrigin::kReceiver)) {
    return Fault(*fault);
  }
  write.record = std::move(record);
  return write;
}

}  // namespace chanbox
