#pragma once
// The frequency file (*.frq): one line per channel, TAB-separated, CR LF line ends.

#include <string>
#include <string_view>

#include "channels/channel_buffer.h"

namespace chanbox {

/// "0", "AM", "FM", "FMN", "SSB"; any other ModeCode is written as its number.
std::string ModeText(ModeCode mode);
/// The whole file for the buffer: lines up to the last channel in use; empty when none. A
/// frequency that does not fit "###.####" (1000 MHz and more), or would round to 0.0000
/// there, is written as "%" and the number, which the reader takes back as that number.
std::string FormatFrequencyFile(const ChannelBuffer& buffer);
/// Parses one line (without its line end) into a channel by the tolerant reader's rules. A
/// frequency beyond float's range reads as 0; a mode number beyond ModeCode's range counts as
/// no mode.
Channel ParseFrequencyLine(std::string_view line);
/// The buffer a file gives: its first 99 lines (CR LF, CR or LF end a line; Ctrl-Z ends the
/// file); channels without a line are empty.
ChannelBuffer ParseFrequencyFile(std::string_view content);

}  // namespace chanbox
