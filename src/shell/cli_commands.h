#pragma once
// The four command-line tools: backup, restore, show and convert.

#include <optional>
#include <string>
#include <string_view>

#include "shell/cli_arguments.h"
#include "shell/cli_session.h"

namespace chanbox {

inline constexpr int kCliSuccess = 0;
inline constexpr int kCliFailure = 1;
inline constexpr int kCliUsageError = 2;

/// Memories 1..99 (80..99 with --scan-only) into FILE. Status 0 only when every memory was
/// read exactly (recovered port errors allowed); otherwise FILE is written only with
/// --partial.
int RunBackup(const CliRequest& request, CliContext& context);
/// FILE into all 99 memories, as menu key "2", after a confirmation unless --yes.
int RunRestore(const CliRequest& request, CliContext& context);
/// The channels of FILE as a table on standard output.
int RunShow(const CliRequest& request, CliContext& context);
/// IN to OUT, .frq to .csv or .csv to .frq.
int RunConvert(const CliRequest& request, CliContext& context);
/// Runs the request's command; a Failure it throws becomes a message and status 1.
int RunCliRequest(const CliRequest& request, CliContext& context);

// Shared by the commands.

/// True when the name ends with `ending` in any letter case.
bool HasEnding(std::string_view name, std::string_view ending);
/// The whole file, or nullopt after saying on standard error why it cannot be read.
std::optional<std::string> ReadCliFile(CliContext& context, const std::string& path);
/// Says on standard error that a name ending in ".csv" is no frequency file, and how to
/// convert between the two; true when it did.
bool RefuseCsvFile(CliContext& context, const std::string& path);

}  // namespace chanbox
