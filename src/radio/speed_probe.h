#pragma once
// Finding the speed a receiver answers at: the read-frequency command tried at each speed.
// Nothing is drawn; the faces say what was found.

#include <chrono>
#include <string>
#include <vector>

#include "base/frequency.h"
#include "base/mode.h"
#include "radio/civ_link.h"

namespace chanbox {

/// The speeds an IC-R7000 can be set to, in the order worth trying: the factory setting
/// first, then chanbox's own default, then the rest.
inline const std::vector<int> kReceiverSpeeds = {1200, 9600, 300, 2400, 4800, 19200};

/// A probe waits at most this long for each byte of the echo and of the answer: longer than a
/// byte takes at 300 bit/s plus the receiver's answer time, shorter than a transfer's wait.
inline constexpr std::chrono::milliseconds kProbeByteTimeout{500};

struct SpeedProbe {
  enum class Outcome {
    kAnswers,   // a speed at which the receiver answered
    kEchoOnly,  // the frames came back from the bus, but nothing answered them
    kNothing,   // not even an echo: no cable, no power, or another device
  };
  Outcome outcome = Outcome::kNothing;
  int baud_rate = 0;    // kAnswers: the speed
  Frequency frequency;  // kAnswers: the receiver's frequency, 0 Hz when it sent none
  ModeCode mode = kModeNone;
};

/// The speeds of kReceiverSpeeds other than `speed`, in the same order.
std::vector<int> OtherReceiverSpeeds(int speed);

/// Opens the link's device at each speed in turn (through the link's port, with its
/// addresses) and sends the read-frequency command, then the read-mode command when it was
/// answered; stops at the first speed answered. The port is left closed. Throws PortError when
/// the device does not open at all.
SpeedProbe ProbeReceiverSpeeds(CivLink& link, const std::vector<int>& speeds);

}  // namespace chanbox
