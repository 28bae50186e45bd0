#pragma once
// The memories of the receivers that have no command for a memory's content: the memory is
// selected (08), then read as the current frequency (03) and mode (04), or set (05, 06) and
// written (09), or cleared (0B).

#include "radio/memory_protocol.h"

namespace chanbox {

class SelectThenReadProtocol : public MemoryProtocol {
 public:
  SelectThenReadProtocol(const ReceiverDescription& model, ReceiverExchanges& exchanges)
      : model_(model), exchanges_(exchanges) {}

  /// Selects the memory and reads its frequency and mode (with the filter, where the model has
  /// filters); nullopt when the receiver refused one of them (after a refused select the reads
  /// would give the memory selected before).
  std::optional<MemoryContent> ReadMemory(int memory) override;
  /// Selects the memory, sets the frequency and the mode with its filter, and stores them in
  /// it. A frequency the model cannot set is refused before anything is sent. A refused select,
  /// frequency, or mode it can set leaves the memory as it was: the write would store it half
  /// set. A mode it cannot set (none, or one the receiver does not have, or with a filter the
  /// mode does not take) still gets its set-mode frame without data, and the memory is written
  /// whatever the answer to that.
  WriteResult WriteMemory(int memory, const MemoryContent& content) override;
  /// Selects the memory and clears it; nothing at all for a model without memory clear.
  bool ClearMemory(int memory) override;
  /// Selects the memory.
  bool HasMemory(int memory) override { return Select(memory); }

 private:
  /// Select-memory with the number in the model's form; false, with nothing sent, for a
  /// number the form cannot carry.
  bool Select(int memory);

  const ReceiverDescription& model_;
  ReceiverExchanges& exchanges_;
};

}  // namespace chanbox
