#pragma once
// The CI-V commands chanbox sends, and what their data bytes mean: memory numbers, modes and
// frequencies both ways (pure functions of the bytes).

#include <cstdint>
#include <optional>
#include <span>

#include "base/bytes.h"
#include "base/frequency.h"
#include "base/mode.h"
#include "radio/civ_link.h"
#include "radio/receiver_description.h"

namespace chanbox {

inline constexpr uint8_t kReadFrequency = 0x03;
inline constexpr uint8_t kReadMode = 0x04;
inline constexpr uint8_t kSetFrequency = 0x05;
inline constexpr uint8_t kSetMode = 0x06;
inline constexpr uint8_t kSelectMemory = 0x08;
inline constexpr uint8_t kMemoryWrite = 0x09;
inline constexpr uint8_t kMemoryClear = 0x0B;
inline constexpr uint8_t kScan = 0x0E;
/// The scan command's data: start scanning.
inline constexpr uint8_t kScanStart = 0x42;

/// How long each answer is, an NG aside: OK (FE FE to from FB FD); a frequency, of a blank
/// memory a single FF as its data, otherwise five BCD bytes; a mode with one data byte or two.
inline constexpr AnswerLength kAcknowledgementLength{6, 6};
inline constexpr AnswerLength kFrequencyAnswerLength{7, 11};
inline constexpr AnswerLength kModeAnswerLength{7, 8};

/// The data byte of select-memory: the memory's number in packed BCD (45 -> 0x45).
uint8_t MemoryNumberByte(int memory);

/// The data of a set-frequency frame: the digits of what `model` keeps of `frequency`
/// (ReceiverDescription::AtReceiver), in BCD. Only for 0 <= frequency < 10 GHz.
Bytes SetFrequencyData(const ReceiverDescription& model, Frequency frequency);

/// The set-mode data of a mode the model can be set to; none for any other code (ModeCode 0,
/// or one the receiver does not have), whose set-mode frame goes without data.
Bytes EncodeMode(const ReceiverDescription& model, ModeCode mode);
/// The mode a mode answer's data carries, as the model reads it (ModeOfData; the IC-R7000's
/// second byte overrides its first: 05 02 is FMN, 05 00 and 02 00 SSB); 0 for bytes that are
/// none of its modes or not packed BCD.
ModeCode DecodeMode(const ReceiverDescription& model, std::span<const uint8_t> data);

/// The frequency a frequency answer's data carries: five packed BCD bytes (more are ignored),
/// or 0 for a blank memory, whose data begins with a byte that is not packed BCD. nullopt for
/// data too short to be either: a frequency from fewer digits would be a wrong one.
std::optional<Frequency> DecodeFrequency(std::span<const uint8_t> data);

}  // namespace chanbox
