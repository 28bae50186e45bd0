#pragma once
// Finding the speed a receiver answers at, and which receivers answer on a line: the
// read-frequency command tried at each speed, to each address. These receivers have no
// identity command, so a receiver is known by the address that answers. Nothing is drawn; the
// faces say what was found.

#include <chrono>
#include <cstdint>
#include <span>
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

/// A receiver that may be on the line: a model at an address.
struct ProbeTarget {
  const ReceiverDescription* model = nullptr;
  uint8_t address = 0;
  /// The model at the address it leaves the factory with.
  static ProbeTarget Factory(const ReceiverDescription& model) { return {&model, model.address}; }
  bool AtFactoryAddress() const { return address == model->address; }
  bool operator==(const ProbeTarget&) const = default;
};

/// One receiver that answered (or refused, which tells it is there all the same).
struct TargetAnswer {
  ProbeTarget target;
  SpeedProbe probe;  // kAnswers or kRefuses, at the line probe's speed
};

/// What a probe of the line found.
struct LineProbe {
  /// The receivers that answered at the first speed at which any did, in the targets' order;
  /// empty when none did.
  std::vector<TargetAnswer> answers;
  int baud_rate = 0;       // the speed of the answers
  bool echo_came = false;  // the frames came back from the bus at some speed

  bool AnyAnswers() const;  // some receiver told its frequency
  /// The outcome for the line as one receiver's probe tells it: kAnswers when one answered,
  /// kRefuses when one only refused, else kEchoOnly or kNothing.
  SpeedProbe::Outcome Outcome() const;
};

/// The model's speeds other than `speed`, in the order worth trying.
std::vector<int> OtherReceiverSpeeds(const ReceiverDescription& model, int speed);
/// Every speed of the models, in the order worth trying: each model's first (its factory
/// speed), then each model's second, and so on, each speed once.
std::vector<int> SpeedsOfModels(std::span<const ReceiverDescription* const> models);

/// Which targets a line probe tries at a speed.
enum class ProbeSpeeds {
  kEveryTarget,   // each target at each speed given
  kTheModelsOwn,  // a target only at the speeds its model offers
};

/// Opens the receiver's device at each speed in turn and sends the read-frequency command to
/// each target (as `which` says), then the read-mode command to those that answered it; stops
/// after the first speed at which any answered (a refusal counts as an answer: the receiver is
/// there). The port is left closed and the receiver's own address as it was. Throws PortError
/// when the device does not open at all.
LineProbe ProbeLine(Receiver& receiver, const std::vector<ProbeTarget>& targets,
                    const std::vector<int>& speeds, ProbeSpeeds which);
/// ProbeLine of the receiver alone, at its own address, at each of `speeds`.
SpeedProbe ProbeReceiverSpeeds(Receiver& receiver, const std::vector<int>& speeds);

}  // namespace chanbox
