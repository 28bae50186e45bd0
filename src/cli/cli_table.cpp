#include "cli/cli_table.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "base/printable_text.h"
#include "messages/channel_text.h"

namespace chanbox {
namespace {

struct TableRow {
  std::string channel, frequency, mode, filter, comment, mark, name;
};

TableRow RowOf(const ReceiverDescription& model, int number, const Channel& channel,
               std::string mark = "") {
  return {std::to_string(number),
          FrequencyText(channel.frequency),
          ModeName(channel.mode, model),
          channel.filter == kFilterNone ? "" : std::to_string(channel.filter),
          PrintableComment(channel.comment),
          std::move(mark),
          PrintableText(channel.name)};
}

std::string PadLeft(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

std::string PadRight(const std::string& text, size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

std::string OutsideMark(const ChirpNumbering& numbering) {
  auto span = [](MemoryNumbers numbers) {
    return std::to_string(numbers.first) + "-" + std::to_string(numbers.last);
  };
  std::string mark = "outside " + span(numbering.memories);
  if (numbering.scan_edges) mark += ", " + span(*numbering.scan_edges);
  return mark;
}

std::string PrintableComment(const std::string& comment) {
  std::string text = comment.substr(0, comment.find_last_not_of(' ') + 1);
  for (char& ch : text) {
    if (ch == '\t') ch = ' ';
  }
  return PrintableText(text);
}

std::string ChannelTable(const ChannelBuffer& buffer, const std::vector<ChirpOutsideRow>& outside,
                         const std::string& outside_mark, const ReceiverDescription& model) {
  // The rows outside in the order of their numbers, those below 1 first.
  std::vector<const ChirpOutsideRow*> sorted;
  for (const ChirpOutsideRow& row : outside) sorted.push_back(&row);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto* a, const auto* b) { return a->location < b->location; });
  auto next_outside = sorted.begin();
  std::vector<TableRow> rows;
  auto add_outside_below = [&](int number) {
    for (; next_outside != sorted.end() && (*next_outside)->location < number; ++next_outside) {
      rows.push_back(
          RowOf(model, (*next_outside)->location, (*next_outside)->channel, outside_mark));
    }
  };
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    add_outside_below(n);
    const Channel& channel = buffer[n];
    if (channel.InUse()) rows.push_back(RowOf(model, n, channel));
  }
  for (; next_outside != sorted.end(); ++next_outside) {
    rows.push_back(RowOf(model, (*next_outside)->location, (*next_outside)->channel, outside_mark));
  }
  if (rows.empty()) return "";
  TableRow header{"Ch", "MHz", "Mode", "Filter", "Comment", "", "Name"};
  const size_t mark_width = outside.empty() ? 0 : outside_mark.size();
  size_t channel_width = header.channel.size();
  size_t mode_width = header.mode.size();
  // A column for filters only where a channel has one: the IC-R7000's table stays as it was.
  const bool filters = std::any_of(rows.begin(), rows.end(),
                                   [](const TableRow& row) { return !row.filter.empty(); });
  const size_t filter_width = filters ? header.filter.size() : 0;
  // And one for names only where a receiver gave them (IC-R75, IC-R8500, IC-R8600).
  const bool names =
      std::any_of(rows.begin(), rows.end(), [](const TableRow& row) { return !row.name.empty(); });
  size_t name_width = names ? header.name.size() : 0;
  // The frequencies line up at their points: most have four decimals, one the file gave more
  // of (24.99995) has its own.
  size_t decimals_width = 0;
  for (TableRow& row : rows) {
    channel_width = std::max(channel_width, row.channel.size());
    mode_width = std::max(mode_width, row.mode.size());
    if (names) name_width = std::max(name_width, row.name.size());
    decimals_width = std::max(decimals_width, row.frequency.size() - row.frequency.find('.'));
  }
  size_t frequency_width = header.frequency.size();
  for (TableRow& row : rows) {
    row.frequency = PadRight(row.frequency, row.frequency.find('.') + decimals_width);
    frequency_width = std::max(frequency_width, row.frequency.size());
  }
  std::string table;
  auto add = [&](const TableRow& row) {
    std::string line = PadLeft(row.channel, channel_width) + "  " +
                       PadLeft(row.frequency, frequency_width) + "  " +
                       PadRight(row.mode, mode_width) + "  " +
                       (filter_width > 0 ? PadRight(row.filter, filter_width) + "  " : "") +
                       (mark_width > 0 ? PadRight(row.mark, mark_width) + "  " : "") +
                       (name_width > 0 ? PadRight(row.name, name_width) + "  " : "") + row.comment;
    line.erase(line.find_last_not_of(' ') + 1);
    table += line + "\n";
  };
  add(header);
  for (const TableRow& row : rows) add(row);
  return table;
}

}  // namespace chanbox
