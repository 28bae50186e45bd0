#include "freqfile/freq_file_format.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "base/ascii_text.h"
#include "base/number_template.h"
#include "base/number_text.h"

namespace chanbox {
namespace {

constexpr char kTab = '\t';
constexpr const char* kLineEnd = "\r\n";

// The fixed template covers every frequency below this; larger ones are written in full.
constexpr Frequency kTemplateLimit = Frequency::FromMHz(10'000'000);

// `hz` rounded to `decimals` decimals of MHz, halves away from zero.
int64_t RoundedHz(int64_t hz, int decimals) {
  int64_t unit = 1;
  for (int d = decimals; d < Frequency::kMHzDecimals; ++d) unit *= 10;
  return (hz + unit / 2) / unit * unit;
}

// The decimals a frequency in use is written with: four, and more up to `most` where the
// hertz it keeps at `most` decimals need them.
int DecimalsNeeded(Frequency frequency, int most) {
  const int64_t kept = RoundedHz(frequency.hz(), most);
  int decimals = kFrequencyFileDecimals;
  while (decimals < most && RoundedHz(kept, decimals) != kept) ++decimals;
  return decimals;
}

bool IsBlank(char ch) { return ch == ' ' || ch == kTab; }

std::string_view DropLeadingBlanks(std::string_view text) {
  size_t start = 0;
  while (start < text.size() && IsBlank(text[start])) ++start;
  return text.substr(start);
}

// The text up to the first blank; `text` keeps what follows, starting with that blank.
std::string_view TakeToken(std::string_view& text) {
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  std::string_view token = text.substr(0, end);
  text.remove_prefix(end);
  return token;
}

std::string FrequencyField(Frequency frequency, int most_decimals) {
  const int decimals = DecimalsNeeded(frequency, most_decimals);
  if (frequency >= kTemplateLimit) {
    // The template's exponent form keeps only seven digits; the full fixed form keeps the
    // channel as it was, and the reader takes "%" and a number as that number.
    return "%" + frequency.MHzText(decimals);
  }
  if (frequency.InUse() && RoundedHz(frequency.hz(), most_decimals) == 0) {
    // The decimals kept would write 0.0000 and the channel would come back unused: every
    // decimal of it keeps it in use.
    return "%" + frequency.MHzText(Frequency::kMHzDecimals);
  }
  return FormatTemplate("###." + std::string(static_cast<size_t>(decimals), '#'),
                        {frequency.ExactMHz()});
}

// The frequency a token gives: the number it begins with, or after a "%" (the writer's form
// for values too wide for the field). No number, or one beyond any frequency, is no channel.
Frequency ReadFrequency(std::string_view token) {
  if (!token.empty() && token.front() == '%') token.remove_prefix(1);
  std::optional<Frequency::Parsed> parsed = Frequency::ParseMHz(token);
  return parsed && parsed->frequency ? *parsed->frequency : Frequency();
}

// Why a first field is no frequency of a channel, if it is not: it must be wholly a number of
// MHz (after the writer's "%"), 0 or more, and one a frequency can be.
std::optional<std::string> WhyNoFrequency(std::string_view token) {
  const std::string field(token);
  if (token.starts_with('%')) token.remove_prefix(1);
  std::optional<Frequency::Parsed> parsed = Frequency::ParseMHz(token);
  if (!parsed) return "its first field is not a number";
  if (parsed->length != token.size()) {
    return "its frequency \"" + field + "\" is not wholly a number of MHz";
  }
  if (!parsed->frequency) return "its frequency " + field + " MHz is beyond any radio";
  if (parsed->frequency->hz() < 0) return "its frequency " + field + " MHz is negative";
  return std::nullopt;
}

// The ModeCode a number token gives, or 0 when it gives none (also when the number does not
// fit a ModeCode).
ModeCode ReadModeNumber(std::string_view token) {
  std::optional<LeadingNumber> number = ParseLeadingNumber(token);
  if (!number) return kModeNone;
  int rounded = RoundHalfEven(number->value);
  if (rounded < std::numeric_limits<ModeCode>::min() ||
      rounded > std::numeric_limits<ModeCode>::max()) {
    return kModeNone;
  }
  return static_cast<ModeCode>(rounded);
}

std::optional<ModeCode> ModeFromName(std::string_view token) {
  std::string upper = AsciiUpper(token);
  if (upper == "AM") return kModeAm;
  if (upper == "FM") return kModeFm;
  if (upper == "FMN") return kModeFmn;
  if (upper == "SSB" || upper == "USB" || upper == "LSB") return kModeSsb;
  return std::nullopt;
}

}  // namespace

std::string ModeText(ModeCode mode) {
  switch (mode) {
    case kModeNone:
      return "0";
    case kModeAm:
      return "AM";
    case kModeFm:
      return "FM";
    case kModeFmn:
      return "FMN";
    case kModeSsb:
      return "SSB";
    default:
      return std::to_string(mode);
  }
}

int FrequencyFileDecimalsFor(Frequency resolution) {
  int decimals = kFrequencyFileDecimals;
  int64_t unit = 100;  // the hertz of the fourth decimal
  while (decimals < Frequency::kMHzDecimals && resolution.hz() > 0 && resolution.hz() < unit) {
    ++decimals;
    unit /= 10;
  }
  return decimals;
}

bool FrequencyFileServes(MemoryNumbers memories) {
  return memories.Count() > 0 && memories.first == kFrequencyFileMemories.first &&
         memories.last <= kFrequencyFileMemories.last;
}

std::string FormatFrequencyFile(const ChannelBuffer& buffer, const MemoryMarks& marks,
                                int most_decimals) {
  // Line n is memory n, whatever numbers the buffer has: a channel outside the lines is not
  // written (OutsideFrequencyFile names them for the caller).
  const int first = std::max(buffer.first(), kFrequencyFileMemories.first);
  int last_line = 0;
  for (int n = std::min(buffer.last(), kFrequencyFileMemories.last); n >= first && last_line == 0;
       --n) {
    if (buffer[n].InUse() || marks.Marked(n)) last_line = n;
  }
  std::string file;
  for (int n = kFrequencyFileMemories.first; n <= last_line; ++n) {
    if (const MemoryMark* mark = marks.Of(n)) {
      file += mark->kind == MarkKind::kUnread ? std::string(kUnreadMarker) : mark->line;
    } else if (buffer.Has(n) && buffer[n].InUse()) {
      const Channel& channel = buffer[n];
      file += FrequencyField(channel.frequency, most_decimals);
      file += kTab;
      file += ModeText(channel.mode);
      size_t last_text = channel.comment.find_last_not_of(' ');
      if (last_text != std::string::npos) {
        file += kTab;
        file.append(channel.comment, 0, last_text + 1);
      }
    }
    file += kLineEnd;
  }
  return file;
}

std::string FormatFrequencyFile(const ChannelBuffer& buffer, const std::vector<int>& unread) {
  return FormatFrequencyFile(buffer, MemoryMarks::Unread(buffer.numbers(), unread));
}

std::string FormatFrequencyFile(const ChannelBuffer& buffer) {
  return FormatFrequencyFile(buffer, MemoryMarks(buffer.numbers()));
}

std::vector<int> OutsideFrequencyFile(const ChannelBuffer& buffer, const MemoryMarks& marks) {
  std::vector<int> outside;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    if (!kFrequencyFileMemories.Has(n) && (buffer[n].InUse() || marks.Marked(n))) {
      outside.push_back(n);
    }
  }
  return outside;
}

std::vector<int> ChannelsWithFilters(const ChannelBuffer& buffer) {
  std::vector<int> channels;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    if (buffer[n].InUse() && buffer[n].filter != kFilterNone) channels.push_back(n);
  }
  return channels;
}

Channel ParseFrequencyLine(std::string_view line) {
  Channel channel;
  std::string_view rest = DropLeadingBlanks(line);
  channel.frequency = ReadFrequency(TakeToken(rest));
  rest = DropLeadingBlanks(rest);

  std::string_view after_mode = rest;
  std::string_view mode_token = TakeToken(after_mode);
  if (std::optional<ModeCode> named = ModeFromName(mode_token)) {
    channel.mode = *named;
    rest = after_mode;
  } else if (mode_token == "0") {
    // What the writer gives a channel without a mode: it reads back as just that.
    channel.mode = kModeNone;
    rest = after_mode;
  } else {
    channel.mode = ReadModeNumber(mode_token);
    if (channel.InUse() && channel.mode == kModeNone) {
      // No mode given: the channel gets FMN and the words stay in the comment.
      channel.mode = kModeFmn;
    } else {
      rest = after_mode;
    }
  }
  channel.comment = FitComment(DropLeadingBlanks(rest));
  return channel;
}

std::optional<std::string> WhyNotAChannel(std::string_view line) {
  std::string_view rest = DropLeadingBlanks(line);
  if (rest.empty() || IsUnreadMark(line)) return std::nullopt;
  return WhyNoFrequency(TakeToken(rest));
}

bool IsUnreadMark(std::string_view line) {
  std::string_view rest = DropLeadingBlanks(line);
  return TakeToken(rest) == kUnreadMarker && DropLeadingBlanks(rest).empty();
}

}  // namespace chanbox
