#include "settings/settings.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string_view>

#include "base/failure.h"
#include "base/number_text.h"
#include "platform/serial/serial_speed.h"
#include "seam/file_system.h"

namespace chanbox {
namespace {

constexpr size_t kSettingsZone = 14;

constexpr size_t kMaxShownField = 20;

// A field as a message can show it: printable, and short, whatever the file holds.
std::string Shown(std::string_view field) {
  std::string shown;
  for (char ch : field.substr(0, kMaxShownField)) {
    unsigned char byte = static_cast<unsigned char>(ch);
    shown += byte >= 0x20 && byte < 0x7F ? ch : '?';
  }
  if (field.size() > kMaxShownField) shown += "...";
  return shown;
}

bool IsLineEnd(char ch) { return ch == '\r' || ch == '\n'; }

// Reads the file's two fields in order, as the file has always been read: blanks before a
// field are skipped, a comma or a line end closes one.
class SettingsReader {
 public:
  explicit SettingsReader(std::string_view content) : content_(content) {}

  bool AtEnd() const { return at_ >= content_.size(); }

  void SkipSpaces() {
    while (!AtEnd() && content_[at_] == ' ') ++at_;
  }

  std::string_view NumberField() {
    size_t start = at_;
    while (!AtEnd() && content_[at_] != ' ' && content_[at_] != ',' && !IsLineEnd(content_[at_]))
      ++at_;
    std::string_view field = content_.substr(start, at_ - start);
    SkipSpaces();
    if (!AtEnd() && content_[at_] == ',') {
      ++at_;
    } else {
      SkipLineEnd();
    }
    return field;
  }

  std::string TextField() {
    std::string field;
    if (content_[at_] == '"') {
      // Without its closing quote the field ends with the line, not with the file.
      size_t close = content_.find('"', at_ + 1);
      if (close == std::string_view::npos) close = content_.find_first_of("\r\n", at_ + 1);
      if (close == std::string_view::npos) close = content_.size();
      field = content_.substr(at_ + 1, close - at_ - 1);
      at_ = close;
      return field;
    }
    size_t start = at_;
    while (!AtEnd() && content_[at_] != ',' && !IsLineEnd(content_[at_])) ++at_;
    field = content_.substr(start, at_ - start);
    field.erase(field.find_last_not_of(' ') + 1);
    return field;
  }

 private:
  // CR LF as written; a lone LF too, as an editor on this system writes it.
  void SkipLineEnd() {
    if (!AtEnd() && content_[at_] == '\r') ++at_;
    if (!AtEnd() && content_[at_] == '\n') ++at_;
  }

  std::string_view content_;
  size_t at_ = 0;
};

}  // namespace

bool IsUsableBaudRate(int baud_rate) {
  return baud_rate <= kFastestBaudRate && IsSerialSpeed(baud_rate);
}

std::vector<int> UsableBaudRates() {
  std::vector<int> speeds;
  for (int speed : SerialSpeeds()) {
    if (IsUsableBaudRate(speed)) speeds.push_back(speed);
  }
  return speeds;
}

std::string FormatSettingsFile(const Settings& settings) {
  int speed = settings.baud_rate;
  std::string line = speed < 0 ? "-" : " ";
  line += std::to_string(speed < 0 ? -speed : speed);
  line += ' ';
  line.append((kSettingsZone - line.size() % kSettingsZone) % kSettingsZone, ' ');
  line += settings.editor_command;
  line += "\r\n";
  return line;
}

Settings ParseSettingsFile(const std::string& content) {
  if (content.find_first_not_of(" \t\r\n") == std::string::npos) {
    throw Failure(std::string(kSettingsFileName) +
                  " is empty: expected a speed and an editor command");
  }
  SettingsReader reader(content);
  reader.SkipSpaces();
  std::string_view speed_text = reader.NumberField();
  std::optional<LeadingNumber> speed = ParseLeadingNumber(speed_text);
  // A speed of 0 opens no port, so a field without a number is named here, where the operator
  // can see that the file is at fault.
  if (!speed) {
    throw Failure(std::string(kSettingsFileName) + ": the speed \"" + Shown(speed_text) +
                  "\" is not a number");
  }
  // The speed is a whole number wider than the file's first readers held (16 bits): what fits
  // in an int is read, and ParseUsableSettings judges it as a speed.
  if (!(speed->value > INT_MIN && speed->value < INT_MAX)) {
    throw Failure(std::string(kSettingsFileName) + ": the speed " + Shown(speed_text) +
                  " is out of range");
  }
  reader.SkipSpaces();
  Settings settings;
  settings.baud_rate = RoundHalfEven(speed->value);
  // A file that ends after the speed holds an empty editor command: that is how the file is
  // written for one, so the program always reads back what it wrote.
  settings.editor_command = reader.AtEnd() ? "" : reader.TextField();
  return settings;
}

Settings ParseUsableSettings(const std::string& content) {
  Settings settings = ParseSettingsFile(content);
  // Caught here, the fault is the file's; the port would only say it cannot take the speed.
  if (!IsUsableBaudRate(settings.baud_rate)) {
    const std::string why = IsSerialSpeed(settings.baud_rate)
                                ? "it is faster than the " + std::to_string(kFastestBaudRate) +
                                      " bit/s chanbox sets a line to"
                                : "no serial port takes it";
    throw Failure(std::string(kSettingsFileName) + " holds the speed " +
                  std::to_string(settings.baud_rate) + " bit/s, which chanbox cannot use: " + why +
                  ". Write 300, 1200, 2400 or 9600 there, or remove the file to start at 9600");
  }
  return settings;
}

namespace {

// chanbox.cfg as it was read, or nullopt when there is none; throws as ReadSettingsText.
std::optional<FileContent> ReadSettingsFile(FileSystem& files) {
  FileContent file = files.ReadFoundFile(kSettingsFileName, kMaxSettingsFileBytes);
  if (file.missing) return std::nullopt;
  const std::string left_alone = "; it was left as it is";
  if (!file.bytes) {
    throw Failure("Cannot read " + std::string(kSettingsFileName) + ": " + file.why + left_alone);
  }
  if (file.cut && file.bytes->find_first_of("\r\n") == std::string::npos) {
    throw Failure(std::string(kSettingsFileName) +
                  " is no settings file: its line is longer than " +
                  std::to_string(kMaxSettingsFileBytes) + " bytes" + left_alone);
  }
  return file;
}

constexpr uint32_t kRootUser = 0;
constexpr uint32_t kWritableByOthers = 0022;  // group or others may write

}  // namespace

std::string SettingsWithSpeed(const std::string& content, int baud_rate) {
  ParseSettingsFile(content);  // what is not a settings file is not changed
  const size_t start = content.find_first_not_of(' ');
  size_t end = content.find_first_of(" ,\r\n", start);
  if (end == std::string::npos) end = content.size();
  size_t blanks_end = content.find_first_not_of(' ', end);
  if (blanks_end == std::string::npos) blanks_end = content.size();
  const std::string speed = std::to_string(baud_rate);
  // The editor command keeps its column where the blanks before it allow.
  const size_t blanks = blanks_end - end;
  const size_t width = end - start;
  size_t kept_blanks = blanks;
  if (blanks > 0) {
    kept_blanks = std::max<ptrdiff_t>(
        1, static_cast<ptrdiff_t>(blanks + width) - static_cast<ptrdiff_t>(speed.size()));
  }
  return content.substr(0, start) + speed + std::string(kept_blanks, ' ') +
         content.substr(blanks_end);
}

std::optional<std::string> SettingsFileWithSpeed(FileSystem& files, int baud_rate) {
  std::optional<FileContent> file = ReadSettingsFile(files);
  if (!file) return std::nullopt;
  if (file->cut) {
    throw Failure(std::string(kSettingsFileName) + " is longer than the " +
                  std::to_string(kMaxSettingsFileBytes) + " bytes chanbox reads of it");
  }
  return SettingsWithSpeed(*file->bytes, baud_rate);
}

std::optional<std::string> ReadSettingsText(FileSystem& files) {
  std::optional<FileContent> file = ReadSettingsFile(files);
  if (!file) return std::nullopt;
  return file->bytes;
}

std::string WhyNotTrusted(const FileOwnership& ownership) {
  std::string why;
  if (ownership.owner != ownership.reader && ownership.owner != kRootUser) {
    why = "is owned by " + ownership.owner_name;
  }
  if (ownership.mode & kWritableByOthers) {
    why += (why.empty() ? "" : " and ") + std::string("may be written by others");
  }
  return why;
}

std::string EditorCommandRefusal(const FileOwnership& ownership) {
  const std::string why = WhyNotTrusted(ownership);
  if (why.empty()) return "";
  return std::string(kSettingsFileName) + " " + why +
         ": its editor command is not run. Make it yours and not writable by others: chown "
         "$USER " +
         kSettingsFileName + "; chmod go-w " + kSettingsFileName;
}

EditorCommandAnswer EditorCommandFromAnswer(std::string_view answer) {
  size_t first = answer.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  std::string command(answer.substr(first, answer.find_last_not_of(" \t") - first + 1));
  if (command.find(',') != std::string::npos) return {"", kEditorCommaRefused};
  Settings kept;
  kept.editor_command = command;
  if (ParseSettingsFile(FormatSettingsFile(kept)).editor_command != command) {
    return {"", kEditorCommandRefused};
  }
  return {command, ""};
}

std::optional<LoadedSettings> ReadLoadedSettings(FileSystem& files) {
  std::optional<FileContent> file = ReadSettingsFile(files);
  if (!file) return std::nullopt;
  LoadedSettings loaded{ParseUsableSettings(*file->bytes), ""};
  // A file whose owner cannot be told is trusted as little as one that others may write.
  loaded.editor_refusal =
      file->ownership ? EditorCommandRefusal(*file->ownership)
                      : std::string(kSettingsFileName) +
                            ": whose it is cannot be told, so its editor command is not run";
  return loaded;
}

LoadedSettings LoadSettingsFile(FileSystem& files, const Settings& defaults) {
  // Only a file that is not there is made afresh: one that cannot be read may hold settings.
  if (std::optional<LoadedSettings> loaded = ReadLoadedSettings(files)) return *loaded;
  SaveSettings(files, defaults);
  return {defaults, ""};
}

Settings LoadSettings(FileSystem& files, const Settings& defaults) {
  return LoadSettingsFile(files, defaults).settings;
}

void SaveSettings(FileSystem& files, const Settings& settings) {
  files.WriteFoundFile(kSettingsFileName, FormatSettingsFile(settings));
}

}  // namespace chanbox
