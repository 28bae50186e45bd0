#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_table.h"
#include "freqfile/freq_file_format.h"
#include "messages/holding_notes.h"
#include "messages/transfer_text.h"

namespace chanbox {
namespace {

// "0-98", or "5" for one.
std::string Span(int first, int last) {
  return first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
}

// What a CSV whose rows do not all fit memories 1..99 means for a restore, and how --offset or
// --renumber would place them: said after the table, as the listener's next step.
std::string PlacementNote(const CliRequest& request, const FrequencyFileReading& reading,
                          const std::vector<ChirpOutsideRow>& outside) {
  // Each row's number as the file gives it, before the --offset given.
  const int given = request.offset.value_or(0);
  const int last = reading.buffer.last();
  std::vector<int> locations;
  for (int n = reading.buffer.first(); n <= last; ++n) {
    if (reading.buffer[n].InUse()) locations.push_back(n - given);
  }
  for (const ChirpOutsideRow& row : outside) locations.push_back(row.location - given);
  const int rows = static_cast<int>(locations.size());
  const int out = static_cast<int>(outside.size());
  const std::string memories = "memories 1-" + std::to_string(last);
  std::string note = std::to_string(out) + " of the " + CountOf(rows, "row", "rows") + " " +
                     (out == 1 ? "is" : "are") + " outside " + memories + ", marked \"" +
                     kOutsideMark + "\".\nRestore does not take this file as it is.\n";
  const ChirpPlacement placement = PlaceChirpRows(locations);
  const int left = rows - placement.placed_by_offset;
  if (!request.renumber && placement.placed_by_offset > 0) {
    note +=
        "With --offset " + std::to_string(placement.offset) + ", Locations " +
        Span(placement.first_placed, placement.last_placed) + " go to memories " +
        Span(placement.first_placed + placement.offset, placement.last_placed + placement.offset) +
        (left == 0 ? ", every row" : " (" + CountOf(left, "row", "rows") + " left over)") + ".\n";
  }
  note += "With --renumber, ";
  note += rows <= last
              ? "every row goes to memories 1-" + std::to_string(rows) + " in file order.\n"
              : "the first " + std::to_string(last) + " rows go to " + memories +
                    " in file order (" + CountOf(rows - last, "row", "rows") + " left over).\n";
  if (rows > last) {
    note += "A restore takes at most " + std::to_string(last) +
            " rows: keep those you want in a file of their own.\n";
  }
  return note;
}

}  // namespace

int RunShow(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  // Only to look: a CSV's rows that no memory takes are shown too, marked.
  ChirpNumbering numbering = CliNumbering(request);
  numbering.keep_outside = true;
  std::optional<CliChannelListing> listing = ReadCliChannelListing(context, path, numbering);
  if (!listing) return kCliFailure;
  const FrequencyFileReading& reading = listing->reading;
  SayLineNotes(context, path, UntunableNotes(reading, listing->outside, RequestedModel(request)),
               LineNoteKind::kWarning);
  std::string table = ChannelTable(reading.buffer, listing->outside);
  if (table.empty()) {
    context.out << (path == kStandardStream ? "standard input" : path)
                << " holds no channel in use.\n";
  } else {
    context.out << table;
  }
  if (!listing->outside.empty()) context.out << PlacementNote(request, reading, listing->outside);
  const std::vector<int> unread = reading.marks.With(MarkKind::kUnread);
  if (!unread.empty()) {
    const bool one = unread.size() == 1;
    context.out << "Not read when it was saved: " << MemoriesText(unread) << " (a restore "
                << (one ? "leaves this memory as it is" : "leaves these memories as they are")
                << ").\n";
  }
  return kCliSuccess;
}

}  // namespace chanbox
