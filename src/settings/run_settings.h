#pragma once
// The settings of one run, each from the first place that gives it: the command line, then
// chanbox.cfg of the working directory (speed, editor), then the per-user settings file (port,
// speed), then the defaults (/dev/ttyS0, 9600 bit/s or the model's own speed, vi). The model
// and its address are the faces' to choose (the per-user file keeps them, chanbox.cfg not).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/settings.h"
#include "settings/user_settings.h"

namespace chanbox {

struct FileSystem;

/// What the run was given besides the files: the command line's choices, and where the
/// per-user file is (none when the environment names no home).
struct SettingsSources {
  std::optional<std::string> port;       // --port
  std::optional<int> baud_rate;          // --baud
  std::optional<std::string> user_file;  // UserSettingsPath's
  /// The speed when nothing else gives one: 9600, or the factory speed of a model without it.
  int default_baud_rate = kDefaultBaudRate;
};

struct RunSettings {
  std::string port;
  Settings settings;           // the speed and the editor command
  std::string editor_refusal;  // why chanbox.cfg's editor command is not run (EditorCommandRefusal)
  bool settings_file_there = false;  // chanbox.cfg of the working directory was read
  /// Where chanbox.cfg is when it gave a command's speed (before the per-user file's); empty
  /// when the speed came from elsewhere.
  std::string speed_file;
  UserSettings kept;  // what the per-user file holds (as far as it was read)
  /// What the operator is to hear once: the per-user file is not trusted, chanbox.cfg cannot
  /// be made in the working directory.
  std::vector<std::string> notes;
};

/// A command's settings. chanbox.cfg is read for its speed only when --baud is not given, and
/// never made or changed; the per-user file only for what the command line leaves open.
/// Throws Failure when a file needed cannot be read as settings.
RunSettings CommandSettings(FileSystem& files, const SettingsSources& sources);
/// The menu's settings. chanbox.cfg is read for its speed and editor; where there is none it
/// is made with the kept speed (9600 without one) and vi, and a directory that cannot take it
/// gives a note, not a failure: the settings are then kept for this run only. Throws Failure
/// when a file there cannot be read as settings.
RunSettings MenuSettings(FileSystem& files, const SettingsSources& sources);

/// Where a command's speed came from, for a failure at that speed, when chanbox.cfg of the
/// working directory gave it rather than the per-user file or --baud: "The speed 9600 bit/s
/// came from /home/op/radio/chanbox.cfg, which comes before ...". Empty when it did not.
std::string SpeedOriginNote(const RunSettings& run);

/// The note of a working directory where chanbox.cfg cannot be made.
std::string SettingsNotKeptNote(const std::string& directory, const std::string& why);

}  // namespace chanbox
