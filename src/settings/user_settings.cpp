#include "settings/user_settings.h"

#include <algorithm>
#include <charconv>
#include <utility>
#include <vector>

#include "base/failure.h"
#include "base/hex_text.h"
#include "base/printable_text.h"
#include "seam/file_system.h"
#include "settings/settings.h"

namespace chanbox {
namespace {

constexpr uint32_t kPrivateDirectoryMode = 0700;
constexpr size_t kMaxShownValue = 40;

std::string_view Trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A value as a message shows it: printable, and short whatever the file holds.
std::string Shown(std::string_view value) {
  std::string shown = PrintableText(value.substr(0, kMaxShownValue));
  if (value.size() > kMaxShownValue) shown += "...";
  return shown;
}

bool HasControlCharacter(std::string_view text) {
  for (char ch : text) {
    if (IsControlCharacter(static_cast<unsigned char>(ch))) return true;
  }
  return PrintableText(text) != text;  // a byte that is no UTF-8 too
}

std::optional<int> WholeNumber(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The file's lines, LF or CR LF ended.
std::vector<std::string_view> Lines(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    size_t end = content.find('\n');
    std::string_view line = content.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    content.remove_prefix(end + 1);
  }
  return lines;
}

// The file's lines with their line ends, so that a line kept is kept byte for byte.
std::vector<std::string_view> LinesWithEnds(std::string_view content) {
  std::vector<std::string_view> lines;
  while (!content.empty()) {
    const size_t end = content.find('\n');
    const size_t length = end == std::string_view::npos ? content.size() : end + 1;
    lines.push_back(content.substr(0, length));
    content.remove_prefix(length);
  }
  return lines;
}

// The name of a "name=value" line, or empty for a comment, a blank line or a line without "=".
std::string_view SettingName(std::string_view line) {
  const std::string_view trimmed = Trimmed(line);
  const size_t equals = trimmed.find('=');
  if (trimmed.starts_with('#') || equals == std::string_view::npos) return {};
  return Trimmed(trimmed.substr(0, equals));
}

// Why the directory the file is in is not to be trusted, or empty: a directory others may write
// lets them put a file or a link of theirs in the file's place.
std::string DirectoryDistrust(FileSystem& files, const std::string& directory) {
  std::optional<FileOwnership> ownership = files.Ownership(directory);
  return ownership ? WhyNotTrusted(*ownership) : "";
}

// How to make a file or directory the user's own, for the messages refusing one.
std::string MakeItYours(const std::string& path) {
  return "chown $USER " + path + "; chmod go-w " + path;
}

// How a file that cannot be used is mended, for every message about one.
std::string Mend(const std::string& path) {
  return "; correct it, or remove it and run chanbox detect --save (it was left as it is: " + path +
         ")";
}

// Each setting's name and its line for these settings ("port=/dev/ttyUSB0"), in the file's
// order; the line is empty for a setting not given.
std::vector<std::pair<std::string_view, std::string>> SettingLines(const UserSettings& settings) {
  return {
      {"port", settings.port ? "port=" + *settings.port : ""},
      {"baud", settings.baud_rate ? "baud=" + std::to_string(*settings.baud_rate) : ""},
      {"model", settings.model ? "model=" + *settings.model : ""},
      {"address", settings.address ? "address=" + HexByteWithSuffix(*settings.address) : ""},
  };
}

}  // namespace

std::optional<std::string> UserSettingsPath(std::optional<std::string_view> xdg_config_home,
                                            std::optional<std::string_view> home) {
  std::string base;
  if (xdg_config_home && xdg_config_home->starts_with('/')) {
    base = *xdg_config_home;
  } else if (home && home->starts_with('/')) {
    base = std::string(*home);
    if (!base.ends_with('/')) base += '/';
    base += ".config";
  } else {
    return std::nullopt;
  }
  while (base.size() > 1 && base.ends_with('/')) base.pop_back();
  if (base != "/") base += '/';
  return base + kUserSettingsDirectory + "/" + kUserSettingsFile;
}

std::string UserSettingsDirectoryOf(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

std::string FormatUserSettings(const UserSettings& settings) {
  std::string content =
      "# chanbox: the receiver's port and speed, kept by detect --save and menu key 8\n";
  for (const auto& [name, line] : SettingLines(settings)) {
    if (!line.empty()) content += line + "\n";
  }
  return content;
}

UserSettings ParseUserSettings(std::string_view content, const std::string& path) {
  UserSettings settings;
  const std::vector<std::string_view> lines = Lines(content);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = Trimmed(lines[n]);
    if (line.empty() || line.starts_with('#')) continue;
    const std::string where = path + " line " + std::to_string(n + 1) + ": ";
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
      throw Failure(where + "\"" + Shown(line) +
                    "\" is no setting (port=DEVICE or baud=N), nor model=NAME or address=HEX" +
                    Mend(path));
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    const std::string_view value = Trimmed(line.substr(equals + 1));
    if (name == "port") {
      if (value.empty() || value.size() > kMaxKeptPortLength || HasControlCharacter(value)) {
        throw Failure(where + "the port \"" + Shown(value) + "\" is no device name" + Mend(path));
      }
      settings.port = std::string(value);
    } else if (name == "baud") {
      std::optional<int> speed = WholeNumber(value);
      if (!speed || !IsUsableBaudRate(*speed)) {
        throw Failure(where + "the speed \"" + Shown(value) +
                      "\" is none a serial port takes, such as 1200 or 9600" + Mend(path));
      }
      settings.baud_rate = *speed;
    } else if (name == "model") {
      if (value.empty() || value.size() > kMaxKeptModelLength || HasControlCharacter(value)) {
        throw Failure(where + "the model \"" + Shown(value) + "\" is no model name" + Mend(path));
      }
      settings.model = std::string(value);
    } else if (name == "address") {
      const std::optional<uint8_t> address = ParseHexByte(value);
      if (!address) {
        throw Failure(where + "the address \"" + Shown(value) +
                      "\" is no CI-V address in hexadecimal, such as 34h" + Mend(path));
      }
      settings.address = *address;
    } else {
      throw Failure(where + "\"" + Shown(name) +
                    "\" is no setting chanbox knows (port, baud, model, address)" + Mend(path));
    }
  }
  return settings;
}

UserSettingsReading ReadUserSettings(FileSystem& files, const std::string& path) {
  FileContent file = files.ReadFoundFile(path, kMaxUserSettingsBytes);
  if (file.missing) return {};
  if (!file.bytes) throw Failure("Cannot read " + path + ": " + file.why + Mend(path));
  if (file.cut) {
    throw Failure(path + " is longer than the " + std::to_string(kMaxUserSettingsBytes) +
                  " bytes a settings file holds" + Mend(path));
  }
  // A file whose owner cannot be told is trusted as little as one that others may write.
  const std::string why =
      file.ownership ? WhyNotTrusted(*file.ownership) : std::string("cannot be told whose it is");
  if (!why.empty()) {
    return {{},
            path + " " + why +
                ": its port and speed are not used. Make it yours and not writable by others: " +
                MakeItYours(path)};
  }
  const std::string directory = UserSettingsDirectoryOf(path);
  if (const std::string directory_why = DirectoryDistrust(files, directory);
      !directory_why.empty()) {
    return {{},
            path + ": the directory it is in " + directory_why +
                ", who could put a file of their own in its place: its port and speed are not "
                "used. Make the directory yours and not writable by others: " +
                MakeItYours(directory)};
  }
  return {ParseUserSettings(*file.bytes, path), ""};
}

std::string UpdatedUserSettings(std::string_view content, const UserSettings& settings) {
  auto lines = SettingLines(settings);
  std::vector<bool> written(lines.size(), false);
  std::string updated;
  for (std::string_view line : LinesWithEnds(content)) {
    const std::string_view name = SettingName(line);
    const auto setting = std::find_if(lines.begin(), lines.end(),
                                      [&](const auto& known) { return known.first == name; });
    if (setting == lines.end()) {
      updated += line;
      continue;
    }
    // The first line of a name takes the new value; the later ones, which would come before it
    // when read, go.
    const size_t n = static_cast<size_t>(setting - lines.begin());
    if (setting->second.empty() || written[n]) continue;
    updated += setting->second;
    updated += line.ends_with("\r\n") ? "\r\n" : "\n";
    written[n] = true;
  }
  if (!updated.empty() && !updated.ends_with('\n')) updated += '\n';
  for (size_t n = 0; n < lines.size(); ++n) {
    if (!written[n] && !lines[n].second.empty()) updated += lines[n].second + "\n";
  }
  return updated;
}

void SaveUserSettings(FileSystem& files, const std::string& path, const UserSettings& settings) {
  const std::string directory = UserSettingsDirectoryOf(path);
  files.MakeDirectories(directory, kPrivateDirectoryMode);
  if (const std::string why = DirectoryDistrust(files, directory); !why.empty()) {
    throw Failure("Cannot keep settings in " + directory + ": it " + why +
                  ", who could put a file of their own in its place. Make it yours and not "
                  "writable by others: " +
                  MakeItYours(directory));
  }
  const FileContent old = files.ReadFoundFile(path, kMaxUserSettingsBytes);
  std::string content;
  if (old.missing) {
    content = FormatUserSettings(settings);
  } else if (!old.bytes) {
    throw Failure("Cannot read " + path + ": " + old.why + "; it was left as it is");
  } else if (old.cut) {
    throw Failure(path + " is longer than the " + std::to_string(kMaxUserSettingsBytes) +
                  " bytes a settings file holds; it was left as it is");
  } else {
    // The user's comments and lines stay where they are; a line of theirs that the file cannot
    // hold stops the save rather than being lost.
    content = UpdatedUserSettings(*old.bytes, settings);
    ParseUserSettings(content, path);
  }
  files.WriteFoundFile(path, content);
}

}  // namespace chanbox
