#include "freqfile/freq_file_format.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "channels/number_template.h"
#include "shell/number_text.h"

namespace chanbox {
namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';
constexpr char kLf = '\n';
constexpr char kCtrlZ = 26;
constexpr const char* kLineEnd = "\r\n";

// The fixed template covers every frequency below this; larger ones are written in full.
constexpr double kTemplateLimit = 1e7;
// Below this a frequency rounds to 0.0000 in the template.
constexpr double kSmallestFixedFrequency = 0.00005;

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

std::string FrequencyField(float frequency) {
  double value = frequency;
  char text[64];
  if (std::isfinite(value) && std::fabs(value) >= kTemplateLimit) {
    // The template's exponent form keeps only seven digits; the full fixed form keeps the
    // channel as it was, and the reader takes "%" and a number as that number.
    std::snprintf(text, sizeof text, "%%%.4f", value);
    return text;
  }
  if (value > 0 && value < kSmallestFixedFrequency) {
    // Four decimals would write 0.0000 and the channel would come back unused: nine
    // significant digits give the float back exactly.
    std::snprintf(text, sizeof text, "%%%.9g", value);
    return text;
  }
  return FormatTemplate("###.####", {value});
}

// The frequency a token gives: the number it begins with, or after a "%" (the writer's form
// for values too wide for the field). A value a float cannot hold is no usable frequency.
float ReadFrequency(std::string_view token) {
  if (!token.empty() && token.front() == '%') token.remove_prefix(1);
  std::optional<double> value = ParseLeadingNumber(token);
  if (!value || !(std::fabs(*value) <= FLT_MAX)) return 0.0f;
  return static_cast<float>(*value);
}

// The ModeCode a number token gives, or 0 when it gives none (also when the number does not
// fit a ModeCode).
ModeCode ReadModeNumber(std::string_view token) {
  std::optional<double> value = ParseLeadingNumber(token);
  if (!value) return kModeNone;
  int rounded = RoundHalfEven(*value);
  if (rounded < std::numeric_limits<ModeCode>::min() ||
      rounded > std::numeric_limits<ModeCode>::max()) {
    return kModeNone;
  }
  return static_cast<ModeCode>(rounded);
}

std::optional<ModeCode> ModeFromName(std::string_view token) {
  std::string upper(token);
  for (char& ch : upper) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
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

std::string FormatFrequencyFile(const ChannelBuffer& buffer) {
  int last_in_use = 0;
  for (int n = kLastChannel; n >= kFirstChannel && last_in_use == 0; --n) {
    if (buffer[n].InUse()) last_in_use = n;
  }
  std::string file;
  for (int n = kFirstChannel; n <= last_in_use; ++n) {
    const Channel& channel = buffer[n];
    if (channel.InUse()) {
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

ChannelBuffer ParseFrequencyFile(std::string_view content) {
  ChannelBuffer buffer;
  size_t end_of_file = content.find(kCtrlZ);
  if (end_of_file != std::string_view::npos) content = content.substr(0, end_of_file);

  int n = kFirstChannel;
  while (!content.empty() && n <= kLastChannel) {
    size_t line_end = content.find_first_of("\r\n");
    std::string_view line = content.substr(0, line_end);
    if (line_end == std::string_view::npos) {
      content = {};
    } else {
      bool crlf =
          content[line_end] == kCr && line_end + 1 < content.size() && content[line_end + 1] == kLf;
      content.remove_prefix(line_end + (crlf ? 2 : 1));
    }
    if (!line.empty()) buffer[n] = ParseFrequencyLine(line);
    ++n;
  }
  return buffer;
}

}  // namespace chanbox
