#pragma once
// The CI-V commands the program sends, their data encodings, and the decoding of the
// receiver's frequency and mode frames (pure functions of the bytes read).

#include <cstdint>
#include <optional>
#include <string>

#include "base/mode.h"
#include "radio/civ_link.h"

namespace chanbox {

inline constexpr uint8_t kReadFrequency = 0x03;
inline constexpr uint8_t kReadMode = 0x04;
inline constexpr uint8_t kSetFrequency = 0x05;
inline constexpr uint8_t kSetMode = 0x06;
inline constexpr uint8_t kSelectMemory = 0x08;
inline constexpr uint8_t kMemoryWrite = 0x09;
inline constexpr uint8_t kMemoryClear = 0x0B;
inline constexpr uint8_t kScan = 0x0E;

/// How long each answer is, an NG aside: OK (FE FE to from FB FD); a frequency, of a blank
/// memory a single FF as its data, otherwise 5 BCD bytes; a mode with one data byte or two. A
/// transfer tells the port with each frame, so that the echo and the answer come in few reads.
inline constexpr AnswerLength kAcknowledgementLength{6, 6};
inline constexpr AnswerLength kFrequencyAnswerLength{7, 11};
inline constexpr AnswerLength kModeAnswerLength{7, 8};

inline constexpr float kLowestFrequency = 25.0f;
inline constexpr float kHighestFrequency = 1000.0f;

/// The range the program programs: 25..1000 MHz. The receiver's range above 1 GHz is chosen
/// on its front panel, so everything else, empty channels included, is cleared.
bool Programmable(float frequency);

/// The 5 data bytes of a frequency, 25 <= MHz <= 1000, least significant first.
Bytes EncodeFrequency(float frequency);
/// The mode data of ModeCode 1 to 4; none for any other value.
Bytes EncodeMode(ModeCode mode);

/// The frequency a frame carries, bytes before its first FE left off; 0 when a data byte is
/// not packed BCD (a blank memory) or the frame has none.
float FrequencyOfFrame(const Bytes& frame);
/// The ModeCode a frame carries: position 6, then position 7 overriding it.
ModeCode ModeOfFrame(const Bytes& frame);

/// Who a transfer's answers must come from and go to, and the device for the messages.
struct AnswerContext {
  uint8_t radio_address;
  uint8_t controller_address;
  std::string device;
};
AnswerContext AnswerContextOf(const CivLink& link);

/// The frequency or mode frame a transfer reads (as read, FD included): the value it
/// carries, or nullopt when the receiver answered NG in its place. A frame that is not the
/// receiver's answer to the command (another command's, or one not addressed to this program),
/// or that lacks data, throws PortError: the exchanges are out of step.
std::optional<float> DecodeFrequencyAnswer(const Bytes& frame, const AnswerContext& context);
std::optional<ModeCode> DecodeModeAnswer(const Bytes& frame, const AnswerContext& context);

}  // namespace chanbox
