#pragma once
// CI-V frames: FE FE, receiver address, controller address, command, data, FD.

#include <cstdint>
#include <functional>
#include <string>

#include "shell/program_state.h"

namespace chanbox {

inline constexpr uint8_t kPreamble = 0xFE;
inline constexpr uint8_t kEndOfFrame = 0xFD;
inline constexpr uint8_t kOk = 0xFB;
inline constexpr uint8_t kNg = 0xFA;
/// A frame read gives up (a port error) after this many bytes without FD: noise, not CI-V.
inline constexpr int kMaxFrameLength = 64;

enum class Verdict { kNone, kOk, kNg };

/// FE FE then the two addresses.
void BuildFrameHeader(ProgramState& state);
/// Upper-case hexadecimal without leading zeros: 0x08 -> "8", 0x00 -> "0".
std::string HexByte(uint8_t byte);
/// Sets last_message_out, then writes header, command, data, FD. Throws PortError.
void SendFrame(ProgramState& state, uint8_t command, const Bytes& data);
/// Reads one frame up to FD, sets last_message_back, shows the NG screen on NG (first of
/// FA/FB counts). Throws PortError.
Verdict ReadReply(ProgramState& state);
/// Takes `frame` (as read, FD included) as the last message back and shows the NG screen with
/// both traces, as ReadReply does for an NG answer.
void ShowRefusal(ProgramState& state, const Bytes& frame);
/// Reads one frame and prints it in hexadecimal at the cursor, then ends the line.
void DumpFrameHex(ProgramState& state);

/// Reads one frame byte by byte up to and including FD, handing each byte before FD with its
/// position (1 = the first preamble byte) to `on_byte` as it comes. Throws PortError after
/// kMaxFrameLength bytes without FD, and on every error of the port.
void ReadFrameBytes(ProgramState& state,
                    const std::function<void(int position, uint8_t byte)>& on_byte);

}  // namespace chanbox
