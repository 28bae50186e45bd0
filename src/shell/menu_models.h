#pragma once
// The models the menu serves: its screens show memories 1 to 99, a page and a line each, so a
// receiver numbered otherwise is served by the command line for now.

#include <string>

#include "radio/receiver_description.h"

namespace chanbox {

/// Whether the menu serves the model: its memories are 1 to 99.
bool MenuServes(const ReceiverDescription& model);
/// Why the menu does not start for the model, with the commands that serve it; empty for a
/// model it serves.
std::string MenuRefusal(const ReceiverDescription& model);

}  // namespace chanbox
