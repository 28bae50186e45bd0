/*
 * Prints the channels of a frequency file as a table, refusing a CSV name before the file is read.
 */
#include "freqfile/freq_file_format.h"
#include "shell/cli_commands.h"
#include "shell/cli_table.h"

namespace chanbox {

int RunShow(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  if (RefuseCsvFile(context, path)) return kCliFailure;
  std::optional<std::string> content = ReadCliFile(context, path);
  if (!content) return kCliFailure;
  std::string table = ChannelTable(ParseFrequencyFile(*content));
  // A file without channels in use is a valid result, so the status stays success.
  if (table.empty()) {
    context.out << path << " holds no channel in use.\n";
  } else {
    context.out << table;
  }
  return kCliSuccess;
}

}  // namespace chanbox
