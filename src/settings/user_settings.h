#pragma once
// The per-user settings file: the receiver's port and speed as detect --save and menu key 8
// keep them, and its model and CI-V address where they are not the IC-R7000 at its own, read
// by every command and the menu from any directory. It lives in the XDG configuration
// directory ($XDG_CONFIG_HOME/chanbox/settings, ~/.config/chanbox/settings by default), one
// "name=value" a line:
//
//   # chanbox: the receiver's port and speed, kept by detect --save and menu key 8
//   port=/dev/ttyUSB0
//   baud=1200
//
// and for another receiver (the address only where it is not the model's own):
//
//   model=IC-R7100
//   address=36h

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace chanbox {

struct FileSystem;

/// The file's place below the configuration directory.
inline constexpr const char* kUserSettingsDirectory = "chanbox";
inline constexpr const char* kUserSettingsFile = "settings";
/// The most that is read of it: two short lines and comments, with room for a long device name.
inline constexpr size_t kMaxUserSettingsBytes = 4096;
/// The longest port name taken from it; a device path or host name is far shorter.
inline constexpr size_t kMaxKeptPortLength = 1024;
/// The longest model name taken from it ("IC-R8600" is 8 characters).
inline constexpr size_t kMaxKeptModelLength = 40;

struct UserSettings {
  std::optional<std::string> port;
  std::optional<int> baud_rate;
  /// The receiver's model as chanbox names it; none for the IC-R7000, the default. Which
  /// names are models is the faces' to judge.
  std::optional<std::string> model = std::nullopt;
  /// The receiver's CI-V address where it is not its model's own.
  std::optional<uint8_t> address = std::nullopt;
  bool operator==(const UserSettings&) const = default;
};

/// The file's path: under XDG_CONFIG_HOME when it is set to an absolute path (the XDG rule:
/// a relative one is ignored), else under HOME's .config; nullopt when neither gives a place.
std::optional<std::string> UserSettingsPath(std::optional<std::string_view> xdg_config_home,
                                            std::optional<std::string_view> home);
/// The directory the file lives in (made 0700 when missing).
std::string UserSettingsDirectoryOf(const std::string& path);

/// The file's bytes for these settings: a comment line, then the settings given.
std::string FormatUserSettings(const UserSettings& settings);
/// Reads the file's lines: blank lines and lines starting with "#" are skipped; "port=",
/// "baud=", "model=" and "address=" are read, blanks around names and values dropped. Throws
/// Failure naming `path` and the line: a line without "=", another name, an empty or
/// unprintable port or model, a speed that is no whole number or that chanbox does not set a
/// line to, an address that is no byte in hexadecimal.
UserSettings ParseUserSettings(std::string_view content, const std::string& path);

/// What reading the file gave.
struct UserSettingsReading {
  UserSettings settings;  // empty when there is no file, or it is not trusted
  /// Why the file there is not used (someone else's, or others may write it), with how to
  /// mend it, to be said once; empty when it is used or there is none.
  std::string distrust;
};
/// The file's settings; none when it is not there. A file that another user owns (root
/// aside) or that others may write is not trusted, nor one in a directory that is so: someone
/// else may have chosen the device chanbox writes to. Only a regular file is read. Throws Failure
/// naming the file when it is there but cannot be read, is longer than kMaxUserSettingsBytes, or
/// holds a line ParseUserSettings refuses.
UserSettingsReading ReadUserSettings(FileSystem& files, const std::string& path);
/// The file's bytes with the settings given in place of the old ones: the first line of each
/// setting takes the new value and the later ones go; every other line (comments, blank lines)
/// stays as it was; a setting the file did not have is added at its end. A setting not given
/// (no speed over raw TCP, no model for the IC-R7000) goes from the file.
std::string UpdatedUserSettings(std::string_view content, const UserSettings& settings);
/// Writes the file atomically, its directory made first where missing (0700): a file there is
/// updated (UpdatedUserSettings), a new one is FormatUserSettings'. Throws Failure naming the
/// file when the one there cannot be read or holds a line of its own that it cannot hold, or
/// the directory when others may write it; nothing is written then.
void SaveUserSettings(FileSystem& files, const std::string& path, const UserSettings& settings);

}  // namespace chanbox
