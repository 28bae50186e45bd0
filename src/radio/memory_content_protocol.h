#pragma once
// The memories of the receivers that read and write a memory whole with the memory-content
// command (1A): the IC-R75, IC-R8500 and IC-R8600. A read asks for the memory's record by its
// address and takes only the answer that names that address; a write sends the record the
// channel gives, with only what the channel changes replaced; a clear is the model's own
// (record_layout.h). Records are laid out, checked and read by record_codec.h.

#include "radio/memory_protocol.h"
#include "radio/record_layout.h"

namespace chanbox {

class MemoryContentProtocol : public MemoryProtocol {
 public:
  /// `model.record` must be set.
  MemoryContentProtocol(const ReceiverDescription& model, ReceiverExchanges& exchanges)
      : model_(model), format_(*model.record), exchanges_(exchanges) {}

  /// 1A <read sub-command> <address>. The answer is the receiver's frame for that sub-command
  /// and address: a record for another memory, or one that came late, is passed over. Its
  /// address then FF is an empty memory (frequency 0); a record that fits the model's layout
  /// is the memory's content with the record as read. A record that does not fit (too short or
  /// long for its mode, not BCD where it must be) is told to the observer (RecordRejected) and
  /// gives nullopt, as a refusal does: the memory is not read, and the transfer goes on.
  std::optional<MemoryContent> ReadMemory(int memory) override;
  /// 1A <write sub-command> <record>, the record RecordToWrite makes of the channel. A channel
  /// whose record cannot be written (a record that fits no layout of the model, no frequency)
  /// is told to the observer and nothing is sent: kRefused. kModeNotSet where the record kept
  /// its mode bytes, the channel's being none the model can be set to.
  WriteResult WriteMemory(int memory, const MemoryContent& content) override;
  /// The model's clear: select-memory then memory clear (the IC-R75), or the write of the
  /// address and FF (IC-R8500, IC-R8600). A memory the model cannot clear (CanClearMemory:
  /// the IC-R8600's program-scan edges) gets nothing sent and gives false.
  bool ClearMemory(int memory) override;
  /// Whether the receiver answers a read of the memory with anything but NG (a scan edge, or
  /// an IC-R8500 channel beyond its bank's size, it may lack); false with nothing sent for a
  /// number the model cannot name.
  bool HasMemory(int memory) override;

 private:
  /// The read's exchange for the memory at `address`: its answer, NG or the record.
  CivAnswer AskRecord(const Bytes& address);

  const ReceiverDescription& model_;
  const MemoryRecordFormat& format_;
  ReceiverExchanges& exchanges_;
};

}  // namespace chanbox
