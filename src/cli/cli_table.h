#pragma once
// The channels of a buffer as a plain-text table for a terminal or a pipe.

#include <string>

#include "channels/channel_buffer.h"

namespace chanbox {

/// The frequency in MHz with four decimals, as a frequency file keeps it, in full also from
/// 1000 MHz on ("1296.0000").
std::string FrequencyText(float frequency);
/// "AM", "FM", "FMN", "SSB", "none" for ModeCode 0, the number for any other code.
std::string ModeName(ModeCode mode);
/// The comment without its padding, safe to print: TABs become spaces and other control
/// characters "?", so that a file cannot send commands to the terminal.
std::string PrintableComment(const std::string& comment);
/// A header line and one line per channel in use: number, frequency, mode, comment, in
/// aligned columns, no trailing blanks. Empty when no channel is in use.
std::string ChannelTable(const ChannelBuffer& buffer);

}  // namespace chanbox
