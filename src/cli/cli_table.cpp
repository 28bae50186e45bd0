#include "cli/cli_table.h"

#include <algorithm>
#include <vector>

#include "base/printable_text.h"
#include "common/channel_text.h"

namespace chanbox {
namespace {

struct TableRow {
  std::string channel, frequency, mode, comment;
};

std::string PadLeft(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string PadRight(const std::string& text, size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

std::string PrintableComment(const std::string& comment) {
  std::string text = comment.substr(0, comment.find_last_not_of(' ') + 1);
  for (char& ch : text) {
    if (ch == '\t') ch = ' ';
  }
  return PrintableText(text);
}

std::string ChannelTable(const ChannelBuffer& buffer) {
  std::vector<TableRow> rows;
  for (int n = kFirstChannel; n <= kLastChannel; ++n) {
    const Channel& channel = buffer[n];
    if (!channel.InUse()) continue;
    rows.push_back({std::to_string(n), FrequencyText(channel.frequency), ModeName(channel.mode),
                    PrintableComment(channel.comment)});
  }
  if (rows.empty()) return "";
  TableRow header{"Ch", "MHz", "Mode", "Comment"};
  size_t channel_width = header.channel.size();
  size_t frequency_width = header.frequency.size();
  size_t mode_width = header.mode.size();
  for (const TableRow& row : rows) {
    channel_width = std::max(channel_width, row.channel.size());
    frequency_width = std::max(frequency_width, row.frequency.size());
    mode_width = std::max(mode_width, row.mode.size());
  }
  std::string table;
  auto add = [&](const TableRow& row) {
    std::string line = PadLeft(row.channel, channel_width) + "  " +
                       PadLeft(row.frequency, frequency_width) + "  " +
                       PadRight(row.mode, mode_width) + "  " + row.comment;
    line.erase(line.find_last_not_of(' ') + 1);
    table += line + "\n";
  };
  add(header);
  for (const TableRow& row : rows) add(row);
  return table;
}

}  // namespace chanbox
