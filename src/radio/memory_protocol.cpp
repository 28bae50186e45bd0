#include "radio/memory_protocol.h"

#include "radio/memory_content_protocol.h"
#include "radio/select_read_protocol.h"

namespace chanbox {

std::unique_ptr<MemoryProtocol> MakeMemoryProtocol(const ReceiverDescription& model,
                                                   ReceiverExchanges& exchanges) {
  switch (model.memory_protocol) {
    case MemoryProtocolKind::kSelectThenRead:
      return std::make_unique<SelectThenReadProtocol>(model, exchanges);
    case MemoryProtocolKind::kMemoryContent:
      // A row without its record format has nothing to read records with.
      if (model.record != nullptr) return std::make_unique<MemoryContentProtocol>(model, exchanges);
      break;
  }
  // Every kind has its case above (-Wswitch names one that has not).
  return std::make_unique<SelectThenReadProtocol>(model, exchanges);
}

}  // namespace chanbox
