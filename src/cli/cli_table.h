#pragma once
// The channels of a buffer as a plain-text table for a terminal or a pipe.

#include <string>
#include <vector>

#include "channels/channel_buffer.h"
#include "freqfile/chirp_csv.h"
#include "messages/channel_text.h"

namespace chanbox {

/// The comment without its padding, safe to print: TABs become spaces, other control
/// characters (C1 included) and bytes that are no UTF-8 "?", so that a file cannot send
/// commands to the terminal.
std::string PrintableComment(const std::string& comment);
/// The mark of a CSV row that is none of the IC-R7000's memories, in the table's column before
/// the comment; OutsideMark gives a model's.
inline constexpr const char* kOutsideMark = "outside 1-99";
/// "outside 1-99", "outside 0-999, 1000-1019": the mark of a row that is none of the numbers.
std::string OutsideMark(const ChirpNumbering& numbering);
/// A header line and one line per channel in use: number, frequency, mode, filter (a column
/// only where a channel has one), the receiver's name (likewise), comment, in aligned columns, no trailing blanks. Empty when
/// no channel is in use. Rows `outside` the memories (a CSV's, by their Location) stand among
/// them in the order of their numbers, marked `outside_mark` in a column of their own. Modes
/// are named as ModeName names them for `model`.
std::string ChannelTable(const ChannelBuffer& buffer,
                         const std::vector<ChirpOutsideRow>& outside = {},
                         const std::string& outside_mark = kOutsideMark,
                         const ReceiverDescription& model = kIcR7000);

}  // namespace chanbox
