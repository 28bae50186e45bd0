#pragma once
// A channel's frequency and mode in the words both faces tell the operator.

#include <string>
#include <string_view>
#include <vector>

#include "base/frequency.h"
#include "base/mode.h"
#include "radio/receiver_description.h"

namespace chanbox {

/// The frequency in MHz with four decimals, as a frequency file keeps it, in full also from
/// 1000 MHz on ("1296.0000"); with more where its hertz need them ("24.99995", "0.00001"), so
/// that a frequency is named as it was given, never as a limit it is just below or as 0.
std::string FrequencyText(Frequency frequency);
/// "AM", "FM", "FMN", "SSB", "none" for ModeCode 0, the number for any other code: the names
/// the IC-R7000's files have always shown.
std::string ModeName(ModeCode mode);
/// The mode's name in the one table of modes ("LSB", "CW-R") where `model` has the mode, as
/// ModeName otherwise: a file's mode the model lacks is shown as the number it holds, so that
/// the IC-R7000's tables stay as they were.
std::string ModeName(ModeCode mode, const ReceiverDescription& model);

/// A count and its noun, the noun as `one` says it for 1 and as `many` for every other count:
/// "1 memory", "3 memories", "0 memories".
std::string CountOf(size_t count, std::string_view one, std::string_view many);
/// "memory 5" or "memories 1-2, 5", the list as ChannelList writes it.
std::string MemoriesText(const std::vector<int>& channels);

}  // namespace chanbox
