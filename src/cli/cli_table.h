#pragma once
// The channels of a buffer as a plain-text table for a terminal or a pipe.

#include <string>

#include "channels/channel_buffer.h"
#include "common/channel_text.h"

namespace chanbox {

/// The comment without its padding, safe to print: TABs become spaces, other control
/// characters (C1 included) and bytes that are no UTF-8 "?", so that a file cannot send
/// commands to the terminal.
std::string PrintableComment(const std::string& comment);
/// A header line and one line per channel in use: number, frequency, mode, comment, in
/// aligned columns, no trailing blanks. Empty when no channel is in use.
std::string ChannelTable(const ChannelBuffer& buffer);

}  // namespace chanbox
