#pragma once
// Reading a frequency file: as a stream, a line of any length in little memory, with what the
// reading found besides the channels.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "channels/channel_buffer.h"
#include "channels/memory_marks.h"
#include "freqfile/freq_file_format.h"
#include "freqfile/line_note.h"

namespace chanbox {

/// The part of a line the reader keeps, line end not counted. The writer's longest line is
/// about 220 bytes (a 160-byte comment). Of a longer line the reader keeps the start, with
/// every run of blanks cut to 160 (which changes nothing of its channel: the comment keeps 160
/// characters), so that the first 160 characters of its comment are kept however far along
/// the line they stand; the rest of the line is skipped.
inline constexpr size_t kMaxFrequencyLineBytes = 4096;
/// The most a reader takes of a frequency file, so that an endless input (a device, a pipe)
/// ends: far beyond 99 lines of any length a person writes.
inline constexpr size_t kFrequencyFileReadLimit = 16 * 1024 * 1024;

/// What a frequency file gave, and what the readers tell about it.
struct FrequencyFileReading {
  ChannelBuffer buffer{kFrequencyFileMemories};
  /// The memories the file holds no channel for: marked unread, or a line that is no channel
  /// (its text kept as the file has it, a long one as far as it was read, and why).
  MemoryMarks marks{kFrequencyFileMemories};
  std::vector<LineNote> not_channels;  // lines with text whose first field is not wholly a
                                       // number of MHz, 0 or more
  std::vector<LineNote> long_lines;    // lines longer than kMaxFrequencyLineBytes: read from
                                       // their start, the rest skipped
  std::optional<LineNote> stop;        // where reading stopped before the file's end, and why
  /// The line each channel was read from, by channel number: a frequency file's channel n is
  /// its line n, for each line that is a channel (not marked unread, not one that is no
  /// channel); a CSV's, the row of its Location. Whether a receiver can hold the channels is
  /// for a layer that knows the receiver to say (messages/holding_notes.h).
  std::map<int, int> channel_lines;
  bool operator==(const FrequencyFileReading&) const = default;
};

/// Reads a frequency file handed over in pieces of any size, keeping no more of it than the
/// line it is in (kMaxFrequencyLineBytes of it). CR LF, CR CR LF, CR or LF end a line; Ctrl-Z
/// ends the file. The first 99 lines fill channels 1 to 99; channels without a line are empty.
/// Text after line 99 is noted, unread.
class FrequencyFileReader {
 public:
  /// Reads on with the file's next bytes. False once it needs no more of the file.
  bool Take(std::string_view bytes);
  /// What the file gave. `cut`: the file went on past the bytes taken (a bound of the
  /// reading), so that reading stopped where they end.
  FrequencyFileReading Finish(bool cut);

 private:
  void Step(char ch);
  void Add(char ch);
  void EndLine();

  FrequencyFileReading reading_;
  int line_ = kFrequencyFileMemories.first;  // the number of the line being read
  bool in_line_ = false;                     // a line has begun and not ended
  int pending_crs_ = 0;  // CRs seen at the end of the line, whose line end is not known yet
  bool done_ = false;    // Ctrl-Z, text after line 99, or the reading finished
  std::string raw_;      // the line as it stands, while it is no longer than kMaxFrequencyLineBytes
  std::string kept_;     // the line with its runs of blanks cut, up to kMaxFrequencyLineBytes
  size_t length_ = 0;
  size_t blank_run_ = 0;
};

/// FrequencyFileReader over `content`, the file's first bytes (`cut`: it goes on past them).
FrequencyFileReading ReadFrequencyFile(std::string_view content, bool cut);
/// The buffer ReadFrequencyFile gives for a whole file.
ChannelBuffer ParseFrequencyFile(std::string_view content);

}  // namespace chanbox
