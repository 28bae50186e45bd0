#pragma once
// How one model's memories go over CI-V. The receiver object keeps its operations, its
// observer and its recovery (a memory is the unit of it) and hands each memory to the protocol
// its model's description names.

#include <memory>
#include <optional>

#include "radio/memory_content.h"
#include "radio/receiver_description.h"
#include "radio/receiver_exchanges.h"

namespace chanbox {

/// Each operation makes its exchanges once, through the receiver's; a port error throws
/// PortError, an NG is told to the observer and returned as a refusal. A memory number the
/// model cannot name is refused without a frame.
class MemoryProtocol {
 public:
  virtual ~MemoryProtocol() = default;
  /// What the memory holds; nullopt when the receiver refused to tell.
  virtual std::optional<MemoryContent> ReadMemory(int memory) = 0;
  /// Stores the content in the memory: its frequency must be one the model can set; its mode
  /// and filter are set where the model can set them. A memory-content receiver stores the
  /// channel whole: its record (or the model's default one) with what the channel changes
  /// replaced (RecordToWrite, record_codec.h).
  virtual WriteResult WriteMemory(int memory, const MemoryContent& content) = 0;
  /// Clears the memory. False when refused, and for a model without memory clear, for which
  /// nothing is sent.
  virtual bool ClearMemory(int memory) = 0;
  /// Whether the receiver takes the memory's number at all (a scan edge it may lack).
  virtual bool HasMemory(int memory) = 0;
};

/// The protocol `model.memory_protocol` names, making its exchanges through `exchanges`; both
/// must outlive it.
std::unique_ptr<MemoryProtocol> MakeMemoryProtocol(const ReceiverDescription& model,
                                                   ReceiverExchanges& exchanges);

}  // namespace chanbox
