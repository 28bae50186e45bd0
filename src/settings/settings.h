#pragma once
// The two user settings and the one-line settings file "chanbox.cfg" that keeps them.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chanbox {

struct FileSystem;
struct FileOwnership;

inline constexpr const char* kSettingsFileName = "chanbox.cfg";

/// The speed a run starts at when nothing chooses one (a model without it starts at its own
/// factory speed).
inline constexpr int kDefaultBaudRate = 9600;
/// The fastest speed chanbox sets a line to.
inline constexpr int kFastestBaudRate = 115200;

/// A speed chanbox opens a line at: one a serial line takes, up to kFastestBaudRate.
bool IsUsableBaudRate(int baud_rate);
/// Those speeds, slowest first.
std::vector<int> UsableBaudRates();

struct Settings {
  /// A plain number: the file's line holds any speed a line is set to, up to 115200 bit/s,
  /// with the editor command still in column 15.
  int baud_rate = kDefaultBaudRate;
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

/// Key 9's refusal of a command with a comma, which chanbox.cfg would cut there.
inline constexpr const char* kEditorCommaRefused =
    "An editor command cannot hold a comma: chanbox.cfg would end it there";
/// Key 9's refusal of any other command that chanbox.cfg would not give back as it is.
inline constexpr const char* kEditorCommandRefused =
    "chanbox.cfg cannot keep that editor command as typed";

/// What key 9 keeps of an answer: the command without the blanks around it (the shell ignores
/// them, and chanbox.cfg would not keep them), so that what is shown is what the next start
/// reads; empty for an answer of blanks. A command the file would not give back unchanged (one
/// with a comma) is refused: the result is then the message that says why.
struct EditorCommandAnswer {
  std::string command;
  std::string refusal;  // empty when the command is accepted
};
EditorCommandAnswer EditorCommandFromAnswer(std::string_view answer);

/// The most of chanbox.cfg that is read: its one line holds a speed and an editor command, and
/// a command line longer than this is no command a shell is given by hand.
inline constexpr size_t kMaxSettingsFileBytes = 4096;
/// chanbox.cfg's text, or nullopt when there is no such file (not even a symbolic link of that
/// name). Throws Failure naming the file and the reason when it is there but cannot be read,
/// or when its line is longer than kMaxSettingsFileBytes; the file is left as it is.
std::optional<std::string> ReadSettingsText(FileSystem& files);

/// The settings file's bytes with the speed changed and every other byte kept: its editor
/// command, whatever follows its line; the editor keeps its column where the blanks before it
/// allow. Throws Failure as ParseSettingsFile when the content is no settings file.
std::string SettingsWithSpeed(const std::string& content, int baud_rate);
/// The bytes chanbox.cfg of the working directory would hold with this speed (SettingsWithSpeed),
/// or nullopt when there is none. Throws Failure naming the file when it cannot be read (as
/// ReadSettingsText), is longer than kMaxSettingsFileBytes, or is no settings file.
std::optional<std::string> SettingsFileWithSpeed(FileSystem& files, int baud_rate);

/// Why a settings file with this ownership is not to be trusted, as ssh and git judge theirs:
/// "is owned by nobody", "may be written by others", or both joined with "and"; empty when it
/// is the reader's own (or root's) and only its owner may write it.
std::string WhyNotTrusted(const FileOwnership& ownership);
/// Why the editor command of a chanbox.cfg with this ownership must not be run, with how to
/// mend it (as ssh and git refuse such files): the file is not owned by the user who read it
/// or by root, or its group or others may write it, so that someone else chose the command.
/// Empty when it may be run.
std::string EditorCommandRefusal(const FileOwnership& ownership);

/// What start-up read: the settings, and why chanbox.cfg's editor command is not to be run
/// (EditorCommandRefusal; empty when it may be). The speed is used either way.
struct LoadedSettings {
  Settings settings;
  std::string editor_refusal;
};
/// The settings of chanbox.cfg, or nullopt when there is none. Throws as LoadSettingsFile.
std::optional<LoadedSettings> ReadLoadedSettings(FileSystem& files);
/// Start-up: the settings of chanbox.cfg, or `defaults` written to it when there is none.
/// Throws Failure when it cannot be read, or not as a number and a text.
LoadedSettings LoadSettingsFile(FileSystem& files, const Settings& defaults);
/// LoadSettingsFile's settings alone.
Settings LoadSettings(FileSystem& files, const Settings& defaults);
/// Rewrites chanbox.cfg atomically. Throws Failure.
void SaveSettings(FileSystem& files, const Settings& settings);

}  // namespace chanbox
