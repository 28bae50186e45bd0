#include "freqfile/frequency_file_reading.h"

#include "base/utf8_text.h"

namespace chanbox {
namespace {

constexpr char kCtrlZ = 26;
// Bytes kept past kMaxFrequencyLineBytes, so that a cut there can step back to the start of
// the UTF-8 character it would split.
constexpr size_t kKeptBytes = kMaxFrequencyLineBytes + 3;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

// The first kMaxFrequencyLineBytes bytes of a kept line, not splitting a character.
std::string_view KeptPart(const std::string& text) {
  return std::string_view(text).substr(0, CharacterBoundary(text, kMaxFrequencyLineBytes));
}

}  // namespace

bool FrequencyFileReader::Take(std::string_view bytes) {
  for (char ch : bytes) {
    if (done_) break;
    Step(ch);
  }
  return !done_;
}

void FrequencyFileReader::Step(char ch) {
  if (ch == kCtrlZ) {
    // The end of the file: a line under way is still read.
    const int crs = pending_crs_;
    pending_crs_ = 0;
    if (in_line_) EndLine();
    if (crs == 2) EndLine();
    done_ = true;
    return;
  }
  if (pending_crs_ == 1) {
    if (ch == '\r') {
      pending_crs_ = 2;  // maybe CR CR LF: a file that went through two CR LF conversions
      return;
    }
    pending_crs_ = 0;
    EndLine();
    if (ch == '\n') return;  // CR LF
  } else if (pending_crs_ == 2) {
    pending_crs_ = 0;
    EndLine();
    if (ch == '\n') return;  // CR CR LF
    // The first CR ended the line, the second begins the next one.
    Step('\r');
    Step(ch);
    return;
  }
  if (line_ > kFrequencyFileMemories.last) {
    // Blanks and line ends after line 99 say nothing; anything else is not read.
    if (!IsBlank(ch) && ch != '\r' && ch != '\n') {
      reading_.stop = LineNote{line_, "a frequency file holds 99 channels; the rest was not read"};
      done_ = true;
    }
    return;
  }
  in_line_ = true;
  if (ch == '\r') {
    pending_crs_ = 1;
  } else if (ch == '\n') {
    EndLine();
  } else {
    Add(ch);
  }
}

void FrequencyFileReader::Add(char ch) {
  ++length_;
  if (raw_.size() < kMaxFrequencyLineBytes) raw_ += ch;
  blank_run_ = IsBlank(ch) ? blank_run_ + 1 : 0;
  // Past a comment's length a run of blanks changes nothing of the channel.
  if (blank_run_ > static_cast<size_t>(kCommentLength)) return;
  if (kept_.size() < kKeptBytes) kept_ += ch;
}

void FrequencyFileReader::EndLine() {
  const int n = line_;
  ++line_;
  in_line_ = false;
  const std::string raw = std::move(raw_);
  const std::string kept_line = std::move(kept_);
  const size_t length = length_;
  raw_.clear();
  kept_.clear();
  length_ = 0;
  blank_run_ = 0;
  if (n > kFrequencyFileMemories.last) return;

  const std::string_view kept = KeptPart(kept_line);
  if (kept.find_first_not_of(" \t") == std::string_view::npos) return;
  reading_.buffer[n] = ParseFrequencyLine(kept);
  if (IsUnreadMark(kept)) {
    reading_.marks.Set(n, MemoryMark{});
  } else if (std::optional<std::string> why = WhyNotAChannel(kept)) {
    reading_.not_channels.push_back({n, "not a channel: " + *why});
    // A long line is kept as far as it was read, so that it reads back as the same line.
    const std::string_view line = length > kMaxFrequencyLineBytes ? kept : std::string_view(raw);
    reading_.marks.Set(n, MemoryMark{MarkKind::kNotChannel, std::string(line), *why});
  } else {
    reading_.channel_lines[n] = n;
  }
  if (length > kMaxFrequencyLineBytes) {
    reading_.long_lines.push_back(
        {n, "the line is longer than " + std::to_string(kMaxFrequencyLineBytes) +
                " bytes; it is read from its start, its comment cut to " +
                std::to_string(kCommentLength) + " characters, and the rest is skipped"});
  }
}

FrequencyFileReading FrequencyFileReader::Finish(bool cut) {
  if (!done_) {
    const int crs = pending_crs_;
    pending_crs_ = 0;
    if (crs > 0) EndLine();
    if (crs == 2) EndLine();  // a CR alone, then a CR at the very end: an empty line
    if (cut) {
      // What was not read would be lost without a word; a line cut short is not read either.
      reading_.stop =
          line_ > kFrequencyFileMemories.last
              ? LineNote{line_, "a frequency file holds 99 channels; the rest was not read"}
              : LineNote{line_, "the file is longer than the " +
                                    std::to_string(kFrequencyFileReadLimit / (1024 * 1024)) +
                                    " MiB chanbox reads of a frequency file; reading stopped "
                                    "there"};
    } else if (in_line_) {
      EndLine();  // a last line without a line end
    }
    done_ = true;
  }
  return std::move(reading_);
}

FrequencyFileReading ReadFrequencyFile(std::string_view content, bool cut) {
  FrequencyFileReader reader;
  reader.Take(content);
  return reader.Finish(cut);
}

ChannelBuffer ParseFrequencyFile(std::string_view content) {
  return ReadFrequencyFile(content, false).buffer;
}

}  // namespace chanbox
