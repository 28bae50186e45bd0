#pragma once
// The frequency file (*.frq): one line per channel, TAB-separated, CR LF line ends.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_buffer.h"
#include "freqfile/line_note.h"

namespace chanbox {

/// The line that marks a memory a backup did not read: a restore leaves such a memory as it is
/// rather than clearing it. A reader that does not know it (the menu's) takes it for an empty
/// line.
inline constexpr std::string_view kUnreadMarker = "unread";

/// "0", "AM", "FM", "FMN", "SSB"; any other ModeCode is written as its number.
std::string ModeText(ModeCode mode);
/// The whole file for the buffer: lines up to the last channel in use; empty when none. The
/// frequency is rounded exactly to four decimals; one that does not fit "###.####" (1000 MHz
/// and more) is written as "%" and those digits, and one that would round to 0.0000 as "%" and
/// its six decimals, which the reader takes back as that number. The channels in `unread` are
/// written as kUnreadMarker, and the file goes on up to the last of them.
std::string FormatFrequencyFile(const ChannelBuffer& buffer, const std::vector<int>& unread = {});
/// Parses one line (without its line end) into a channel by the tolerant reader's rules. The
/// frequency is read exactly to the hertz; one beyond Frequency::kLargestMHz, or a first field
/// that is no number, reads as 0 (not in use); a mode number beyond ModeCode's range counts as
/// no mode.
Channel ParseFrequencyLine(std::string_view line);
/// The longest line the reader takes, line end not counted. The writer's longest line is about
/// 220 bytes (a 160-byte comment); this leaves a hand-edited line room for any blanks.
inline constexpr size_t kMaxFrequencyLineBytes = 4096;
/// What a reader of a frequency file needs to read of it: 99 lines of the longest length with
/// the longest line end (CR CR LF), and as much again to see whether a 100th line holds text.
inline constexpr size_t kFrequencyFileReadLimit = (kLastChannel + 1) * (kMaxFrequencyLineBytes + 3);

/// What a frequency file gave, and what the command-line tools tell about it.
struct FrequencyFileReading {
  ChannelBuffer buffer;
  std::vector<LineNote> not_channels;  // lines with text whose first field is not wholly a
                                       // number of MHz, 0 or more
  std::optional<LineNote> stop;        // where reading stopped before the file's end, and why
  std::vector<int> unread;             // channels the file marks as not read when it was saved
  std::vector<LineNote> untunable;     // channels the IC-R7000 cannot be set to (UntunableNote);
                                       // they are channels all the same
};
/// Reads the first 99 lines of `content` (CR LF, CR CR LF, CR or LF end a line; Ctrl-Z ends
/// the file) into channels 1 to 99; channels without a line are empty. A line longer than
/// kMaxFrequencyLineBytes gives its channel from its first bytes and ends the reading; so does
/// the end of `content` when `cut` says the file went on. Text after line 99 is noted, unread.
FrequencyFileReading ReadFrequencyFile(std::string_view content, bool cut);
/// The buffer ReadFrequencyFile gives for a whole file.
ChannelBuffer ParseFrequencyFile(std::string_view content);

}  // namespace chanbox
