// The frequency file reader on any file: every comment is 160 characters and, from a text in
// UTF-8, still UTF-8; no line fills more than one channel; the notes of the reading stay within
// the 99 lines and a stop within the first 100; a save of what was loaded loads back with the
// same channels (frequencies rounded exactly to four decimals) and with no note and no stop, so
// that restore always takes it; a second save is byte for byte the first, and the buffer screen
// shows whatever was loaded with the cursor on the screen. The file read in pieces gives what it
// gives whole, and a save that keeps the marks (the menu's) reads back with the same marks and
// channels.

#include <algorithm>
#include <string>
#include <string_view>

#include "freqfile/freq_file_format.h"
#include "freqfile/frequency_file_reading.h"
#include "fuzz/fuzz_platform.h"
#include "messages/holding_notes.h"
#include "shell/display_buffer.h"

using namespace chanbox;
using namespace chanbox::fuzz;

namespace {

void CheckComments(const ChannelBuffer& buffer, const std::string& which) {
  for (int n = kFrequencyFileMemories.first; n <= kFrequencyFileMemories.last; ++n) {
    FUZZ_CHECK(buffer[n].comment.size() == static_cast<size_t>(kCommentLength),
               which + " " + DescribeChannel(n, buffer[n]));
  }
}

int ChannelsInUse(const ChannelBuffer& buffer) {
  int count = 0;
  for (int n = kFrequencyFileMemories.first; n <= kFrequencyFileMemories.last; ++n)
    count += buffer[n].InUse();
  return count;
}

// Lines of the file as the reader may see them: at most one a line-end byte, plus the last.
int MostLines(std::string_view content) {
  return 1 + static_cast<int>(std::count_if(content.begin(), content.end(),
                                            [](char ch) { return ch == '\r' || ch == '\n'; }));
}

// True when the bytes are UTF-8 by its encoding rules (no check of overlong forms needed here:
// a cut that split a character leaves a lead byte without its continuation bytes).
bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    auto byte = static_cast<unsigned char>(text[at]);
    size_t length = byte < 0x80                    ? 1
                    : byte >= 0xC2 && byte <= 0xDF ? 2
                    : byte >= 0xE0 && byte <= 0xEF ? 3
                    : byte >= 0xF0 && byte <= 0xF4 ? 4
                                                   : 0;
    if (length == 0 || at + length > text.size()) return false;
    for (size_t i = 1; i < length; ++i) {
      if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

void CheckReadingNotes(const FrequencyFileReading& reading, const std::string& which) {
  int last = 0;
  for (const LineNote& note : reading.not_channels) {
    FUZZ_CHECK(note.line > last && note.line <= kFrequencyFileMemories.last,
               which + ": a note on line " + std::to_string(note.line));
    last = note.line;
  }
  // A line is no channel or an untunable one, never both; each in the order of the lines.
  int last_untunable = 0;
  for (const LineNote& note : UntunableNotes(reading, {}, kIcR7000)) {
    FUZZ_CHECK(note.line > last_untunable && note.line <= kFrequencyFileMemories.last &&
                   reading.buffer[note.line].InUse(),
               which + ": an untunable note on line " + std::to_string(note.line));
    for (const LineNote& not_channel : reading.not_channels) {
      FUZZ_CHECK(not_channel.line != note.line,
                 which + ": line " + std::to_string(note.line) + " noted twice");
    }
    last_untunable = note.line;
  }
  if (reading.stop) {
    FUZZ_CHECK(reading.stop->line >= last && reading.stop->line <= kFrequencyFileMemories.last + 1,
               which + ": a stop on line " + std::to_string(reading.stop->line));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view content(reinterpret_cast<const char*>(data), size);
  auto input = [&] { return "file " + HexDump(content.substr(0, 200)); };

  FrequencyFileReading reading = ReadFrequencyFile(content, false);
  CheckReadingNotes(reading, input());
  CheckReadingNotes(ReadFrequencyFile(content, true), input() + " (cut)");
  ChannelBuffer loaded = reading.buffer;
  FUZZ_CHECK(loaded == ParseFrequencyFile(content), input() + ": two readers differ");
  // Pieces of a size the input's first byte chooses: a line end split between two included.
  const size_t piece = content.empty() ? 1 : 1 + static_cast<unsigned char>(content[0]) % 7;
  FrequencyFileReader in_pieces;
  for (size_t at = 0; at < content.size(); at += piece) {
    if (!in_pieces.Take(content.substr(at, piece))) break;
  }
  FUZZ_CHECK(in_pieces.Finish(false) == reading, input() + ": read in pieces it differs");

  CheckComments(loaded, input() + ": loaded");
  if (IsUtf8(content)) {
    for (int n = kFrequencyFileMemories.first; n <= kFrequencyFileMemories.last; ++n) {
      FUZZ_CHECK(IsUtf8(loaded[n].comment),
                 input() + ": a cut split a character in " + DescribeChannel(n, loaded[n]));
    }
  }
  FUZZ_CHECK(ChannelsInUse(loaded) <= std::min(kFrequencyFileMemories.last, MostLines(content)),
             input() + ": more channels in use than lines");

  std::string saved = FormatFrequencyFile(loaded);
  FUZZ_CHECK(saved.empty() || saved.ends_with("\r\n"), input() + ": a save ends without CR LF");
  FrequencyFileReading reread = ReadFrequencyFile(saved, false);
  FUZZ_CHECK(
      reread.not_channels.empty() && !reread.stop,
      input() + ": its save is not read as a frequency file: " + HexDump(saved.substr(0, 300)));
  ChannelBuffer reloaded = reread.buffer;
  CheckComments(reloaded, input() + ": reloaded");
  for (int n = kFrequencyFileMemories.first; n <= kFrequencyFileMemories.last; ++n) {
    const Channel& before = loaded[n];
    const Channel& after = reloaded[n];
    auto context = [&] {
      return input() + ": loaded " + DescribeChannel(n, before) + ", saved and loaded " +
             DescribeChannel(n, after) + "; saved as " + HexDump(saved.substr(0, 300));
    };
    if (!before.InUse()) {
      FUZZ_CHECK(after == Channel{}, context());
      continue;
    }
    FUZZ_CHECK(after.InUse() && after.mode == before.mode && after.comment == before.comment,
               context());
    FUZZ_CHECK(after.frequency == KeptByFrequencyFile(before.frequency), context());
  }
  // Saved with its marks, a marked memory reads back as it was read, the others as a plain save
  // gives them.
  const std::string kept = FormatFrequencyFile(loaded, reading.marks);
  const FrequencyFileReading kept_read = ReadFrequencyFile(kept, false);
  FUZZ_CHECK(kept_read.marks == reading.marks,
             input() + ": saved with its marks, the marks differ: " + HexDump(kept.substr(0, 300)));
  for (int n = kFrequencyFileMemories.first; n <= kFrequencyFileMemories.last; ++n) {
    const Channel& expected = reading.marks.Marked(n) ? loaded[n] : reloaded[n];
    FUZZ_CHECK(kept_read.buffer[n] == expected,
               input() + ": saved with its marks, " + DescribeChannel(n, kept_read.buffer[n]) +
                   " reads back for " + DescribeChannel(n, expected));
  }
  FUZZ_CHECK(FormatFrequencyFile(kept_read.buffer, kept_read.marks) == kept,
             input() + ": a second save with its marks differs");

  std::string saved_again = FormatFrequencyFile(reloaded);
  FUZZ_CHECK(saved_again == saved, input() + ": a second save differs: " + HexDump(saved) +
                                       " then " + HexDump(saved_again));

  FuzzProgram program;
  program.state.buffer = loaded;
  DisplayBuffer(program.state);
  FUZZ_CHECK(CursorOnScreen(program.screen),
             input() + ": buffer screen" + ": " + CursorPlace(program.screen));
  return 0;
}
