#pragma once
// A channel's mode, as the buffer and the files keep it.

#include <cstdint>

namespace chanbox {

/// 0 none, 1 AM, 2 FM, 3 FMN, 4 SSB; other values can come from a file and are kept.
using ModeCode = int16_t;
inline constexpr ModeCode kModeNone = 0;
inline constexpr ModeCode kModeAm = 1;
inline constexpr ModeCode kModeFm = 2;
inline constexpr ModeCode kModeFmn = 3;
inline constexpr ModeCode kModeSsb = 4;

}  // namespace chanbox
