#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_table.h"
#include "freqfile/freq_file_format.h"

namespace chanbox {

int RunShow(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  std::optional<FrequencyFileReading> reading =
      ReadCliChannelFile(context, path, CliNumbering(request));
  if (!reading) return kCliFailure;
  std::string table = ChannelTable(reading->buffer);
  if (table.empty()) {
    context.out << (path == kStandardStream ? "standard input" : path)
                << " holds no channel in use.\n";
  } else {
    context.out << table;
  }
  return kCliSuccess;
}

}  // namespace chanbox
