#pragma once
// CI-V frames: FE FE, receiver address, controller address, command, data, FD.

#include <cstdint>
#include <string>

#include "platform/serial_port.h"

namespace chanbox {

inline constexpr uint8_t kPreamble = 0xFE;
inline constexpr uint8_t kEndOfFrame = 0xFD;
inline constexpr uint8_t kOk = 0xFB;
inline constexpr uint8_t kNg = 0xFA;
/// A frame read gives up (a port error) after this many bytes without FD: noise, not CI-V.
inline constexpr int kMaxFrameLength = 64;

enum class Verdict { kNone, kOk, kNg };

/// Upper-case hexadecimal without leading zeros: 0x08 -> "8", 0x00 -> "0".
std::string HexByte(uint8_t byte);
/// The verdict of a reply frame: the first FA or FB in it counts, none without either.
Verdict JudgeReply(const Bytes& frame);

}  // namespace chanbox
