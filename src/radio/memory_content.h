#pragma once
// What a memory holds as the receiver object reads and writes it, whatever protocol carries it.

#include <string>

#include "base/bytes.h"
#include "base/frequency.h"
#include "base/mode.h"

namespace chanbox {

/// What a memory, or the receiver's current frequency, holds. A blank memory has frequency 0.
struct MemoryContent {
  Frequency frequency;
  ModeCode mode = kModeNone;
  FilterCode filter = kFilterNone;  // where the receiver has several filters
  // The memory-content receivers' (record_codec.h); nothing on the others.
  /// The memory's name, its padding left off (memory_names.h).
  std::string name = {};
  /// The record as the receiver gave it (after the sub-command, the address first), which a
  /// write takes back with only what the channel changes replaced; empty for none.
  Bytes record = {};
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
