#pragma once
// What detect --save and menu key 8 keep of the receiver in the per-user file, beside its port
// and speed.

#include <cstdint>
#include <optional>
#include <string>

#include "radio/receiver_description.h"
#include "settings/user_settings.h"

namespace chanbox {

/// The per-user settings for a receiver of `model` at `address` on `port`: the model where it
/// is not the IC-R7000 and the address where it is not the model's own, so that the file of an
/// IC-R7000 at 08h holds its port and speed alone, as it always has.
UserSettings KeptReceiverSettings(std::string port, std::optional<int> baud_rate,
                                  const ReceiverDescription& model, uint8_t address);

}  // namespace chanbox
