#pragma once
// The command-line tools: backup, restore, show, diff, convert, ports, detect and models.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_session.h"
#include "freqfile/frequency_file_reading.h"

namespace chanbox {

inline constexpr int kCliSuccess = 0;
inline constexpr int kCliFailure = 1;
inline constexpr int kCliUsageError = 2;

/// The model's memories (80..99 with --scan-only on the IC-R7000) into FILE, and in a CSV
/// file its scan edges. Status 0 only when every memory was read exactly (recovered port
/// errors allowed); otherwise FILE is written only with --partial.
int RunBackup(const CliRequest& request, CliContext& context);
/// FILE into the model's memories, as menu key "2", after a confirmation unless --yes.
int RunRestore(const CliRequest& request, CliContext& context);
/// The channels of FILE as a table on standard output, with what the model cannot hold.
int RunShow(const CliRequest& request, CliContext& context);
/// The memories in which A and B differ, each a channel file or "radio" (the receiver's
/// memories). Status 0 when none differs, 1 when some do, 2 when a side cannot be read in full.
int RunDiff(const CliRequest& request, CliContext& context);
/// IN to OUT, .frq to .csv or .csv to .frq.
int RunConvert(const CliRequest& request, CliContext& context);
/// The same five for `model`, which the request's (RequestedModel) otherwise is.
int RunBackup(const CliRequest& request, CliContext& context, const ReceiverDescription& model);
int RunRestore(const CliRequest& request, CliContext& context, const ReceiverDescription& model);
int RunShow(const CliRequest& request, CliContext& context, const ReceiverDescription& model);
int RunDiff(const CliRequest& request, CliContext& context, const ReceiverDescription& model);
int RunConvert(const CliRequest& request, CliContext& context, const ReceiverDescription& model);
/// The serial devices there are, one a line; status 1 when there is none.
int RunPorts(const CliRequest& request, CliContext& context);
/// Finds the speed the receiver answers at on --port DEVICE or on each port there is; with
/// --save keeps it in chanbox.cfg. Status 0 only when a receiver answered.
int RunDetect(const CliRequest& request, CliContext& context);
/// Each model chanbox serves, with its address, memories, ranges, modes, speeds and files.
int RunModels(const CliRequest& request, CliContext& context);
/// Runs the request's command; a Failure it throws becomes a message and status 1.
int RunCliRequest(const CliRequest& request, CliContext& context);

// Shared by the commands.

/// True when the name ends with `ending` in any letter case.
bool HasEnding(std::string_view name, std::string_view ending);
/// The file's first `limit` bytes; when it cannot be read (no bytes), says on standard error why.
FileContent ReadCliFile(CliContext& context, const std::string& path, size_t limit);
/// FILE read as a frequency file, or nullopt after saying why it cannot be read. Says on
/// standard error which lines are not channels or too long, and where the reading stopped.
std::optional<FrequencyFileReading> ReadCliFrequencyFile(CliContext& context,
                                                         const std::string& path);
/// The warnings of a frequency file's reading on standard error, by line: lines that are not
/// channels, lines too long to read whole, and where the reading stopped, if it did.
void SayReadingNotes(CliContext& context, const std::string& path,
                     const FrequencyFileReading& reading);
/// What a line's note is: a fault that stops the command, or a warning beside it.
enum class LineNoteKind { kError, kWarning };
/// One line on standard error for each note (the first few of many): "chanbox: PATH line N:
/// text", or "chanbox: warning: PATH line N: text" (each warning once a run, see SayWarning).
void SayLineNotes(CliContext& context, const std::string& path, const std::vector<LineNote>& notes,
                  LineNoteKind kind);
/// Where a command reports what it wrote to `path`: standard output, or standard error when the
/// file is standard output itself, so that the report does not land in the file.
std::ostream& ReportStream(CliContext& context, const std::string& path);
/// Reads the model's memories on the open link into the file `path`, as backup does: the file
/// is written only when every memory was read. False after saying why on standard error.
bool SaveSafetyBackup(Receiver& receiver, CliContext& context, const std::string& path);

}  // namespace chanbox
