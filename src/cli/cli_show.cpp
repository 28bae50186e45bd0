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
  std::string table = ChannelTable(reading->buffer);
  if (table.empty()) {
    context.out << (path == kStandardStream ? "standard input" : path)
                << " holds no channel in use.\n";
  } else {
    context.out << table;
  }
  if (!reading->unread.empty()) {
    const bool one = reading->unread.size() == 1;
    context.out << "Not read when it was saved: " << MemoriesText(reading->unread) << " (a restore "
                << (one ? "leaves this memory as it is" : "leaves these memories as they are")
                << ").\n";
  }
  return kCliSuccess;
}

}  // namespace chanbox
