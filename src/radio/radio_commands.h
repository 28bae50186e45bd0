#pragma once
// The CI-V commands the program sends, their data encodings, and the operations built on them.

#include <cstdint>
#include <optional>

#include "channels/channel_buffer.h"
#include "shell/program_state.h"

namespace chanbox {

inline constexpr uint8_t kReadFrequency = 0x03;
inline constexpr uint8_t kReadMode = 0x04;
inline constexpr uint8_t kSetFrequency = 0x05;
inline constexpr uint8_t kSetMode = 0x06;
inline constexpr uint8_t kSelectMemory = 0x08;
inline constexpr uint8_t kMemoryWrite = 0x09;
inline constexpr uint8_t kMemoryClear = 0x0B;
inline constexpr uint8_t kScan = 0x0E;

inline constexpr float kLowestFrequency = 25.0f;
inline constexpr float kHighestFrequency = 1000.0f;

void FillBcdTable(BcdTable& table);
/// The 5 data bytes of a frequency, 25 <= MHz <= 1000, least significant first.
Bytes EncodeFrequency(float frequency);
/// The mode data of ModeCode 1 to 4; none for any other value.
Bytes EncodeMode(ModeCode mode);
/// Reads a frequency frame; `frequency` starts at 0 and holds the partial sum if a port
/// error cuts the read off. A byte that is not packed BCD makes the frequency 0.
void ReadFrequencyReply(ProgramState& state, float& frequency);
/// Reads a mode frame; `mode` starts at 0 and changes at positions 6 and 7.
void ReadModeReply(ProgramState& state, ModeCode& mode);
/// The frequency or mode frame a transfer reads: the value it carries, or nullopt when the
/// receiver answered NG in its place (the NG screen has then been shown with both traces). A
/// frame that is not the receiver's answer to `command` (another command's, or one not
/// addressed to this program) throws PortError: the exchanges are out of step.
std::optional<float> ReadFrequencyAnswer(ProgramState& state);
std::optional<ModeCode> ReadModeAnswer(ProgramState& state);
void ReadCurrentFrequencyMode(ProgramState& state, float& frequency, ModeCode& mode);
/// Sends nothing outside 25..1000 MHz; the mode only when it is 1 to 4.
void SetFrequencyMode(ProgramState& state, float frequency, ModeCode mode);
/// The hidden "X" key: scan command, both frames shown in hexadecimal, one key.
void ScanCommandTest(ProgramState& state);

}  // namespace chanbox
