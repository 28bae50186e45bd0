#pragma once
// The two user settings and the one-line settings file "chanbox.cfg" that keeps them.

#include <cstdint>
#include <string>

namespace chanbox {

struct ProgramState;

inline constexpr const char* kSettingsFileName = "chanbox.cfg";

struct Settings {
  int16_t baud_rate = 9600;
  std::string editor_command = "vi";
  bool operator==(const Settings&) const = default;
};

/// The exact bytes of the settings file for these settings.
std::string FormatSettingsFile(const Settings& settings);
/// Reads the two fields by the file's reading rules. Throws Failure naming the file when the
/// content does not hold a number and a text, or the number is out of range.
Settings ParseSettingsFile(const std::string& content);
/// ParseSettingsFile for a program about to open the port: also throws Failure naming the file
/// and the speed when no serial line can be set to that speed.
Settings ParseUsableSettings(const std::string& content);

/// Start-up: reads chanbox.cfg, or writes it with the values in memory when it cannot be
/// opened. Throws Failure when it opens but cannot be read as a number and a text.
void LoadSettings(ProgramState& state);
/// Rewrites chanbox.cfg atomically. Throws Failure.
void SaveSettings(ProgramState& state);
/// Menu key "8": asks for one of the four speeds, then ChangeBaudRate.
void SetBaudRate(ProgramState& state);
/// Reopens the radio port at `speed` and saves it. When the port will not open at that speed
/// or the file cannot be written, the old speed is put back and the port reopened at it before
/// a Failure says what happened: memory, file and port never disagree.
void ChangeBaudRate(ProgramState& state, int16_t speed);
/// True for the speeds menu key "8" offers.
bool BaudRateOnMenu(int speed);
/// Menu key "9".
void SetEditor(ProgramState& state);

}  // namespace chanbox
