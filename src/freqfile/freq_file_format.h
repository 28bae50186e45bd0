#pragma once
// The frequency file (*.frq): one line per channel, TAB-separated, CR LF line ends.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_buffer.h"
#include "channels/memory_marks.h"

namespace chanbox {

/// A frequency file's lines 1 to 99 are memories 1 to 99: the IC-R7000's, and any model's
/// whose memories are numbered so.
inline constexpr MemoryNumbers kFrequencyFileMemories{1, 99};
/// The decimals of MHz a frequency is written with: four, 100 Hz, as the IC-R7000 keeps it.
inline constexpr int kFrequencyFileDecimals = 4;

/// The line that marks a memory a backup (or the menu's read) did not read: a restore leaves
/// such a memory as it is rather than clearing it.
inline constexpr std::string_view kUnreadMarker = "unread";

/// True when a frequency file holds every memory of `memories`: they are numbered from 1, and
/// none beyond its 99 lines. Memory 0, or memory 100, would have no line.
bool FrequencyFileServes(MemoryNumbers memories);
/// The most decimals a frequency file needs for a receiver that keeps frequencies to
/// `resolution`: 4 for 100 Hz (and coarser), 5 for 10 Hz, 6 for 1 Hz.
int FrequencyFileDecimalsFor(Frequency resolution);

/// "0", "AM", "FM", "FMN", "SSB"; any other ModeCode is written as its number (the reader keeps
/// the number, so that an LSB or a CW channel comes back as itself).
std::string ModeText(ModeCode mode);
/// The whole file for the buffer: lines up to the last channel in use; empty when none. Line n
/// is memory n: a channel the buffer has outside lines 1 to 99 is not written
/// (OutsideFrequencyFile). The frequency is rounded exactly to `most_decimals` decimals and
/// written with four of them, and with as many more as the rounded hertz need: a file for a
/// receiver that keeps 100 Hz (4, the IC-R7000's) is written as it always was, one for 10 Hz
/// (5) writes "14.07123". A frequency that does not fit "###.####" (1000 MHz and more) is
/// written as "%" and those digits, and one that would round to 0 as "%" and its six decimals,
/// which the reader takes back as that number. A marked memory is written as its mark says,
/// whatever the buffer holds for it: kUnreadMarker for one not read, the file's own line for
/// one whose line is no channel; the file goes on up to the last of them. A channel's filter
/// is not written: a frequency file has no place for it (ChannelsWithFilters).
std::string FormatFrequencyFile(const ChannelBuffer& buffer, const MemoryMarks& marks,
                                int most_decimals = kFrequencyFileDecimals);
std::string FormatFrequencyFile(const ChannelBuffer& buffer);
/// The same, with the memories in `unread` marked as not read.
std::string FormatFrequencyFile(const ChannelBuffer& buffer, const std::vector<int>& unread);
/// The channels in use and the marked memories of the buffer that have no line in a frequency
/// file (below 1, above 99), in order: a scan edge, or memory 0.
std::vector<int> OutsideFrequencyFile(const ChannelBuffer& buffer, const MemoryMarks& marks);
/// The channels in use that keep a filter, in order: a frequency file loses it.
std::vector<int> ChannelsWithFilters(const ChannelBuffer& buffer);
/// Parses one line (without its line end) into a channel by the tolerant reader's rules. The
/// frequency is read exactly to the hertz; one beyond Frequency::kLargestMHz, or a first field
/// that is no number, reads as 0 (not in use); a mode number beyond ModeCode's range counts as
/// no mode.
Channel ParseFrequencyLine(std::string_view line);
/// Why a line is no channel, if it is not: its first field must be wholly a number of MHz
/// (after the writer's "%"), 0 or more, and one a frequency can be. nullopt for a channel, for
/// a blank line and for the unread mark.
std::optional<std::string> WhyNotAChannel(std::string_view line);
/// True for the line that marks a memory as not read: kUnreadMarker alone, blanks around it.
bool IsUnreadMark(std::string_view line);

}  // namespace chanbox
