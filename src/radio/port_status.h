#pragma once
// The port status word as the operator is shown it: the labels of its set bits.

#include <cstdint>
#include <string>
#include <vector>

namespace chanbox {

/// The labels of the set bits of a port status word, in display order: the line status (high
/// byte) first, then the modem status (low byte), each from bit 0 up.
std::vector<std::string> PortStatusLabels(uint16_t status_word);

}  // namespace chanbox
