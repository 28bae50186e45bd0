/*
 * Dispatches a parsed request to the function that runs it and passes its exit status back. A
 * Failure thrown below the dispatch ends here as one message on the error stream. The helpers
 * write their own messages, so a caller only has to return a failure status.
 */
#include "shell/cli_commands.h"

#include "platform/failure.h"

namespace chanbox {

bool HasEnding(std::string_view name, std::string_view ending) {
  // Without this check the subtraction below would wrap around for a short name and substr would
  // throw.
  if (name.size() < ending.size()) return false;
  std::string_view tail = name.substr(name.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    char ch = tail[i];
    // Only the name is lowered, so `ending` must be given in lower case: "A.FRQ" matches ".frq".
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != ending[i]) return false;
  }
  return true;
}

std::optional<std::string> ReadCliFile(CliContext& context, const std::string& path) {
  std::string why;
  std::optional<std::string> content = context.files.ReadFile(path, why);
  if (!content) context.err << "chanbox: cannot read " << path << ": " << why << "\n";
  return content;
}

bool RefuseCsvFile(CliContext& context, const std::string& path) {
  if (!HasEnding(path, ".csv")) return false;
  context.err << "chanbox: " << path
              << " is named as a CSV file, but backup, restore and show work on frequency files"
                 " (.frq); chanbox convert turns one into the other\n";
  return true;
}

int RunCliRequest(const CliRequest& request, CliContext& context) {
  try {
    switch (request.command) {
      case CliCommand::kBackup:
        return RunBackup(request, context);
      case CliCommand::kRestore:
        return RunRestore(request, context);
      case CliCommand::kShow:
        return RunShow(request, context);
      case CliCommand::kConvert:
        return RunConvert(request, context);
      case CliCommand::kPorts:
        return RunPorts(request, context);
      case CliCommand::kDetect:
        return RunDetect(request, context);
      case CliCommand::kHelp:
        context.out << CliHelpText();
        return kCliSuccess;
    }
  } catch (const Failure& failure) {
    context.err << "chanbox: " << failure.what() << "\n";
  }
  // Reached after a caught Failure, or for a command value without a case above.
  return kCliFailure;
}

}  // namespace chanbox
