#pragma once
// Where a receiver that stopped answering at its own speed and address is to be found: the
// model's other speeds tried once, then the other models at their own addresses, then the link
// opened again as it was. The faces say what was found.

#include <optional>
#include <vector>

#include "radio/receiver.h"
#include "radio/speed_probe.h"

namespace chanbox {

/// What the model's other speeds gave.
struct OtherSpeedsProbe {
  std::vector<int> tried;  // the model's speeds but the one in force, in the order tried
  SpeedProbe probe;        // the first that answered (or refused: it is there all the same)
};

/// Tries the model's other speeds in their order, then opens the link again at the speed it
/// had, whatever the probe found. A port that no longer opens at all gives nullopt and is left
/// closed if it does not reopen either, for its next use to say so.
std::optional<OtherSpeedsProbe> ProbeOtherSpeeds(Receiver& receiver);

/// The other models at their factory addresses (every one but the receiver's own address), at
/// the speed in force: a receiver of another model on the line, or the one meant, set to
/// another model's address, answers there. The link is opened again as it was; nullopt as
/// ProbeOtherSpeeds.
std::optional<LineProbe> ProbeOtherReceivers(Receiver& receiver);

}  // namespace chanbox
