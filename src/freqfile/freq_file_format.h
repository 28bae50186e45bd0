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

/// The line that marks a memory a backup (or the menu's read) did not read: a restore leaves
/// such a memory as it is rather than clearing it.
inline constexpr std::string_view kUnreadMarker = "unread";

/// "0", "AM", "FM", "FMN", "SSB"; any other ModeCode is written as its number.
std::string ModeText(ModeCode mode);
/// The whole file for the buffer: lines up to the last channel in use; empty when none. The
/// frequency is rounded exactly to four decimals; one that does not fit "###.####" (1000 MHz
/// and more) is written as "%" and those digits, and one that would round to 0.0000 as "%" and
/// its six decimals, which the reader takes back as that number. A marked memory is written as
/// its mark says, whatever the buffer holds for it: kUnreadMarker for one not read, the file's
/// own line for one whose line is no channel; the file goes on up to the last of them.
std::string FormatFrequencyFile(const ChannelBuffer& buffer, const MemoryMarks& marks);
std::string FormatFrequencyFile(const ChannelBuffer& buffer);
/// The same, with the memories in `unread` marked as not read.
std::string FormatFrequencyFile(const ChannelBuffer& buffer, const std::vector<int>& unread);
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
