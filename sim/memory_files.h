#pragma once
// The receiver's memories to and from the frequency-file format (*.frq).

#include <string>
#include <string_view>

#include "receiver_model.h"

namespace chanbox::sim {

/// Memory n from line n; a line without a frequency leaves the memory blank. Frequencies are
/// taken to the receiver's 100 Hz resolution.
void LoadMemories(ReceiverModel& receiver, std::string_view frequency_file);
/// The memories as a frequency file: line n is memory n, an empty line a blank memory.
std::string FormatMemories(const ReceiverModel& receiver);

}  // namespace chanbox::sim
