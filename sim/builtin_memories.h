#pragma once
// A realistic set of memories for a receiver out of the box of a listener.

#include "receiver_model.h"

namespace chanbox::sim {

/// Airband AM, 2 m FM, marine FM, 70 cm FMN, 23 cm above 1025 MHz, some SSB, and blank
/// memories between the groups and at the end.
void LoadBuiltInMemories(ReceiverModel& receiver);

}  // namespace chanbox::sim
