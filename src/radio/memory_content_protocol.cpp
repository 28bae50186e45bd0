#include "radio/memory_content_protocol.h"

#include "radio/memory_places.h"
#include "radio/radio_commands.h"
#include "radio/record_codec.h"
#include "radio/record_fields.h"

namespace chanbox {
namespace {

constexpr uint8_t kMemoryContentCommand = 0x1A;
constexpr uint8_t kEmptyMark = 0xFF;
// An answer's frame beyond its data: FE FE, two addresses, the command, the sub-command, FD.
constexpr int kFrameOverhead = 7;

Bytes Joined(uint8_t first, const Bytes& rest) {
  Bytes joined;
  joined.reserve(rest.size() + 1);
  joined.push_back(first);
  joined.insert(joined.end(), rest.begin(), rest.end());
  return joined;
}

}  // namespace

CivAnswer MemoryContentProtocol::AskRecord(const Bytes& address) {
  // Only the receiver's answer for this sub-command and address is taken (the exchange's
  // sender and command already are): another memory's record, a late one, is passed over.
  AnswerData answer;
  for (uint8_t subcommand : format_.answer_subcommands) {
    answer.prefixes.push_back(Joined(subcommand, address));
  }
  const int empty = kFrameOverhead + static_cast<int>(address.size()) + 1;
  return exchanges_.ExchangeFor(kMemoryContentCommand, Joined(format_.read_subcommand, address),
                                answer, {empty, kFrameOverhead + FixedRecordLength(format_)});
}

bool MemoryContentProtocol::HasMemory(int memory) {
  const std::optional<Bytes> address = RecordAddress(format_, memory);
  return address && AskRecord(*address).verdict != Verdict::kNg;
}

std::optional<MemoryContent> MemoryContentProtocol::ReadMemory(int memory) {
  const std::optional<Bytes> address = RecordAddress(format_, memory);
  if (!address) {
    exchanges_.RecordRejected(memory, "the " + std::string(model_.name) + " has no such memory");
    return std::nullopt;
  }
  const CivAnswer taken = AskRecord(*address);
  if (taken.verdict == Verdict::kNg) return std::nullopt;
  // Past the sub-command (the answer's data begins with it and the address): the record.
  const std::span<const uint8_t> answered(taken.frame.data);
  RecordReading reading =
      ReadRecord(model_, memory, answered.empty() ? answered : answered.subspan(1));
  if (!reading.content) exchanges_.RecordRejected(memory, reading.fault);
  return std::move(reading.content);
}

WriteResult MemoryContentProtocol::WriteMemory(int memory, const MemoryContent& content) {
  const RecordWrite write = RecordToWrite(model_, memory, content);
  if (!write.fault.empty()) {
    exchanges_.RecordRejected(memory, write.fault);
    return WriteResult::kRefused;
  }
  if (!Acknowledged(exchanges_, kMemoryContentCommand,
                    Joined(format_.write_subcommand, write.record))) {
    return WriteResult::kRefused;
  }
  return write.mode_kept ? WriteResult::kModeNotSet : WriteResult::kDone;
}

bool MemoryContentProtocol::ClearMemory(int memory) {
  if (!CanClearMemory(model_, memory)) return false;
  switch (format_.clear) {
    case MemoryClearForm::kSelectThenClear: {
      const std::optional<Bytes> number = model_.MemoryNumberData(memory);
      return number && Acknowledged(exchanges_, kSelectMemory, *number) &&
             Acknowledged(exchanges_, kMemoryClear, {});
    }
    case MemoryClearForm::kEmptyRecord: {
      std::optional<Bytes> address = RecordAddress(format_, memory);
      if (!address) return false;
      address->push_back(kEmptyMark);
      return Acknowledged(exchanges_, kMemoryContentCommand,
                          Joined(format_.write_subcommand, *address));
    }
  }
  return false;
}

}  // namespace chanbox
