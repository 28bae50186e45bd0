#pragma once
// The receiver's memories to and from the frequency-file layout (*.frq), with the simulator's
// own reader and writer. The end-to-end tests compare the files chanbox saves with this
// model's memories, so the model must not share chanbox's file code, and with it its faults.
//
// The layout: line n is memory n; fields are separated by blanks (spaces or TABs): the
// frequency in decimal MHz (a "%" before it, as chanbox writes wide values, is allowed), then
// the mode, then any comment, which the receiver has no room for. A line without a frequency
// is a blank memory.

#include <optional>
#include <string>
#include <string_view>

#include "receiver_model.h"

namespace chanbox::sim {

/// One line of a frequency file: the memory it gives, or why it gives none.
struct MemoryLine {
  Memory memory;                     // blank for a line without a frequency
  std::optional<std::string> error;  // "no mode after the frequency (AM, FM, FMN or SSB)"
};

/// Reads one line (without its line end). The frequency is rounded to the receiver's 100 Hz
/// (halves up) and must fit the ten digits of a frequency frame (below 10000 MHz); 0 MHz is a
/// blank memory, as chanbox takes it. Modes: AM, FM, FMN, SSB in any letter case, USB and LSB
/// as SSB, and "0" (what chanbox writes for a channel without a mode) for no mode data.
MemoryLine ReadMemoryLine(std::string_view line);

/// Memory n from line n of a whole file (lines end in CR LF, LF, CR or CR CR LF); memories
/// without a line are blank. Returns what is wrong with the first line it cannot take
/// ("line 7: ..."), and then leaves every memory as it was.
std::optional<std::string> LoadMemories(ReceiverModel& receiver, std::string_view frequency_file);

/// The line chanbox writes for a memory in use: the frequency rounded to four decimals
/// (halves up), right-aligned in 8 characters ("###.####"), or "%" and the whole number from
/// 1000 MHz on; a TAB; the mode as AM, FM, FMN or SSB ("0" for mode data it does not know).
std::string MemoryLineText(const Memory& memory);

/// The memories as chanbox saves them: line n is memory n, an empty line a blank memory,
/// every line ended by CR LF, nothing after the last memory in use.
std::string FormatMemories(const ReceiverModel& receiver);

}  // namespace chanbox::sim
