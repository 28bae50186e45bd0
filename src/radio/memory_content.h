#pragma once
// What a memory holds as the receiver object reads and writes it, whatever protocol carries it.

#include "base/frequency.h"
#include "base/mode.h"

namespace chanbox {

/// What a memory, or the receiver's current frequency, holds. A blank memory has frequency 0.
struct MemoryContent {
  Frequency frequency;
  ModeCode mode = kModeNone;
  FilterCode filter = kFilterNone;  // where the receiver has several filters
  bool operator==(const MemoryContent&) const = default;
};

/// How a memory write went.
enum class WriteResult {
  kDone,        // stored as asked; a channel without a mode keeps the receiver's mode
  kRefused,     // the receiver answered NG: the memory holds what it held
  kModeNotSet,  // stored with its frequency, but its mode is none the receiver can be set to,
                // so it has the receiver's mode
};

}  // namespace chanbox
