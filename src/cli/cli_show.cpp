#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_table.h"
#include "common/transfer_text.h"
#include "freqfile/freq_file_format.h"

namespace chanbox {

int RunShow(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  std::optional<FrequencyFileReading> reading =
      ReadCliChannelFile(context, path, CliNumbering(request));
  if (!reading) return kCliFailure;
  SayLineNotes(context, path, reading->untunable, "warning: ");
  std::string table = ChannelTable(reading->buffer);
  if (table.empty()) {
    context.out << (path == kStandardStream ? "standard input" : path)
                << " holds no channel in use.\n";
  } else {
    context.out << table;
  }
  if (!reading->unread.empty()) {
    context.out << "Not read when it was saved: " << ChannelList(reading->unread)
                << " (a restore leaves these memories as they are).\n";
  }
  return kCliSuccess;
}

}  // namespace chanbox
