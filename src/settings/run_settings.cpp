#include "settings/run_settings.h"

#include "base/failure.h"
#include "seam/file_system.h"
#include "settings/default_port.h"

namespace chanbox {
namespace {

// The per-user file's settings, read only when something is still to be decided by it.
void ReadKept(FileSystem& files, const SettingsSources& sources, RunSettings& run) {
  if (!sources.user_file) return;
  UserSettingsReading reading = ReadUserSettings(files, *sources.user_file);
  run.kept = reading.settings;
  if (!reading.distrust.empty()) run.notes.push_back(reading.distrust);
}

// "Cannot write chanbox.cfg: Permission denied" without what the note says itself.
std::string ReasonOf(const std::string& message) {
  const size_t colon = message.rfind(": ");
  return colon == std::string::npos ? message : message.substr(colon + 2);
}

// chanbox.cfg of the working directory, by its whole path where the directory can be told.
std::string SettingsFilePlace(FileSystem& files) {
  try {
    return files.CurrentDirectory() + "/" + kSettingsFileName;
  } catch (const Failure&) {
    return std::string(kSettingsFileName) + " of the working directory";
  }
}

}  // namespace

std::string SpeedOriginNote(const RunSettings& run) {
  if (run.speed_file.empty()) return "";
  std::string note = "The speed " + std::to_string(run.settings.baud_rate) + " bit/s came from " +
                     run.speed_file + ", which comes before the speed chanbox detect --save keeps";
  if (run.kept.baud_rate && *run.kept.baud_rate != run.settings.baud_rate) {
    note += " (" + std::to_string(*run.kept.baud_rate) + " bit/s)";
  }
  return note +
         ": run chanbox detect --save in this directory to set it to the speed the receiver "
         "answers at, or give --baud.";
}

std::string SettingsNotKeptNote(const std::string& directory, const std::string& why) {
  return "No " + std::string(kSettingsFileName) + " can be made in " + directory + " (" + why +
         "): the speed and the editor chosen here are kept for this run only";
}

RunSettings CommandSettings(FileSystem& files, const SettingsSources& sources) {
  RunSettings run;
  run.settings.baud_rate = sources.default_baud_rate;
  std::optional<Settings> from_file;
  // An unreadable file stops the command as it stops the menu's start: a run at another
  // speed than the user's would only fail on the line.
  if (!sources.baud_rate) {
    if (std::optional<std::string> content = ReadSettingsText(files)) {
      from_file = ParseUsableSettings(*content);
      run.settings = *from_file;
      run.settings_file_there = true;
      run.speed_file = SettingsFilePlace(files);
    }
  }
  if (!sources.port || (!sources.baud_rate && !from_file)) ReadKept(files, sources, run);
  run.port = sources.port.value_or(run.kept.port.value_or(kDefaultPort));
  if (sources.baud_rate) {
    run.settings.baud_rate = *sources.baud_rate;
  } else if (!from_file && run.kept.baud_rate) {
    run.settings.baud_rate = *run.kept.baud_rate;
  }
  return run;
}

RunSettings MenuSettings(FileSystem& files, const SettingsSources& sources) {
  RunSettings run;
  // chanbox.cfg first, as it comes first: a fault of its own is the one to say. The per-user
  // file only where it decides something: the port, or the speed of a chanbox.cfg to be made.
  std::optional<LoadedSettings> loaded = ReadLoadedSettings(files);
  if (!sources.port || !loaded) ReadKept(files, sources, run);
  run.port = sources.port.value_or(run.kept.port.value_or(kDefaultPort));
  if (loaded) {
    run.settings = loaded->settings;
    run.editor_refusal = loaded->editor_refusal;
    run.settings_file_there = true;
  } else {
    Settings defaults;
    defaults.baud_rate = run.kept.baud_rate.value_or(sources.default_baud_rate);
    run.settings = defaults;
    try {
      SaveSettings(files, defaults);
      run.settings_file_there = true;
    } catch (const Failure& failure) {
      // A directory the operator may not write (/, a CD) is still a place to work in.
      run.notes.push_back(SettingsNotKeptNote(files.CurrentDirectory(), ReasonOf(failure.what())));
    }
  }
  if (sources.baud_rate) run.settings.baud_rate = *sources.baud_rate;
  return run;
}

}  // namespace chanbox
