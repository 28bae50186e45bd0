#pragma once
// Finding the speed a receiver answers at: the read-frequency command tried at each speed.
// Nothing is drawn; the faces say what was found.

#include <chrono>
#include <vector>

#include "base/frequency.h"
#include "base/mode.h"
#include "radio/receiver.h"

namespace chanbox {

/// A probe waits at most this long for each byte of the echo and of the answer: longer than a
/// byte takes at 300 bit/s plus the receiver's answer time, shorter than a transfer's wait.
inline constexpr std::chrono::milliseconds kProbeByteTimeout{500};

struct SpeedProbe {
  enum class Outcome {
    kAnswers,   // a speed at which the receiver answered
    kRefuses,   // a speed at which it answered, but NG: it is there and refuses the command
    kEchoOnly,  // the frames came back from the bus, but nothing answered them
    kNothing,   // not even an echo: no cable, no power, or another device
  };
  Outcome outcome = Outcome::kNothing;
  int baud_rate = 0;    // kAnswers, kRefuses: the speed
  Frequency frequency;  // kAnswers: the receiver's frequency, 0 when it sent none
  ModeCode mode = kModeNone;
};

/// The model's speeds other than `speed`, in the order worth trying.
std::vector<int> OtherReceiverSpeeds(const ReceiverDescription& model, int speed);

/// Opens the receiver's device at each speed in turn and sends the read-frequency command,
/// then the read-mode command when it was answered; stops at the first speed answered (a
/// refusal counts as an answer: the receiver is there). The port is left closed. Throws
/// PortError when the device does not open at all.
SpeedProbe ProbeReceiverSpeeds(Receiver& receiver, const std::vector<int>& speeds);

}  // namespace chanbox
