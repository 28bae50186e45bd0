#pragma once
// A channel's frequency and mode in the words both faces tell the operator.

#include <string>

#include "base/frequency.h"
#include "base/mode.h"

namespace chanbox {

/// The frequency in MHz with four decimals, as a frequency file keeps it, in full also from
/// 1000 MHz on ("1296.0000").
std::string FrequencyText(Frequency frequency);
/// "AM", "FM", "FMN", "SSB", "none" for ModeCode 0, the number for any other code.
std::string ModeName(ModeCode mode);

}  // namespace chanbox
