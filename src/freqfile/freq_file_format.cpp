#include "freqfile/freq_file_format.h"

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
constexpr int kFileDecimals = 4;
// Below this a frequency rounds to 0.0000 (half a unit of the fourth decimal rounds up).
constexpr Frequency kSmallestFixedFrequency = Frequency::FromHz(50);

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

std::string FrequencyField(Frequency frequency) {
  if (frequency >= kTemplateLimit) {
    // The template's exponent form keeps only seven digits; the full fixed form keeps the
    // channel as it was, and the reader takes "%" and a number as that number.
    return "%" + frequency.MHzText(kFileDecimals);
  }
  if (frequency.InUse() && frequency < kSmallestFixedFrequency) {
    // Four decimals would write 0.0000 and the channel would come back unused: every decimal
    // of it keeps it in use.
    return "%" + frequency.MHzText(Frequency::kMHzDecimals);
  }
  return FormatTemplate("###.####", {frequency.ExactMHz()});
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

std::string FormatFrequencyFile(const ChannelBuffer& buffer, const MemoryMarks& marks) {
  int last_line = 0;
  for (int n = buffer.last(); n >= buffer.first() && last_line == 0; --n) {
    if (buffer[n].InUse() || marks.Marked(n)) last_line = n;
  }
  std::string file;
  for (int n = buffer.first(); n <= last_line; ++n) {
    const Channel& channel = buffer[n];
    if (const MemoryMark* mark = marks.Of(n)) {
      file += mark->kind == MarkKind::kUnread ? std::string(kUnreadMarker) : mark->line;
    } else if (channel.InUse()) {
      file += FrequencyField(channel.frequency);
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
