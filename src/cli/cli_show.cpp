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

// What a CSV whose rows do not all fit the model's memories means for a restore, and how
// --offset or --renumber would place them: said after the table, as the listener's next step.
std::string PlacementNote(const CliRequest& request, const FrequencyFileReading& reading,
                          const std::vector<ChirpOutsideRow>& outside,
                          const ChirpNumbering& numbering) {
  // Each row's number as the file gives it, before the --offset given.
  const int given = request.offset.value_or(0);
  const MemoryNumbers memories = numbering.memories;
  std::vector<int> locations;
  for (int n = reading.buffer.first(); n <= reading.buffer.last(); ++n) {
    if (reading.buffer[n].InUse()) locations.push_back(n - given);
  }
  for (const ChirpOutsideRow& row : outside) locations.push_back(row.location - given);
  const int rows = static_cast<int>(locations.size());
  const int out = static_cast<int>(outside.size());
  const int count = memories.Count();
  const std::string all = "memories " + Span(memories.first, memories.last);
  const std::string mark = OutsideMark(numbering);
  std::string note =
      std::to_string(out) + " of the " + CountOf(rows, "row", "rows") + " " +
      (out == 1 ? "is" : "are") + " " + mark.substr(0, mark.find(' ')) + " " +
      (numbering.scan_edges ? "the memories and scan edges " + mark.substr(mark.find(' ') + 1)
                            : all) +
      ", marked \"" + mark + "\".\nRestore does not take this file as it is.\n";
  const ChirpPlacement placement = PlaceChirpRows(locations, memories);
  const int left = rows - placement.placed_by_offset;
  if (!request.renumber && placement.placed_by_offset > 0) {
    note +=
        "With --offset " + std::to_string(placement.offset) + ", Locations " +
        Span(placement.first_placed, placement.last_placed) + " go to memories " +
        Span(placement.first_placed + placement.offset, placement.last_placed + placement.offset) +
        (left == 0 ? ", every row" : " (" + CountOf(left, "row", "rows") + " left over)") + ".\n";
  }
  note += "With --renumber, ";
  note += rows <= count
              ? "every row goes to memories " + std::to_string(memories.first) + "-" +
                    std::to_string(memories.first + rows - 1) + " in file order.\n"
              : "the first " + std::to_string(count) + " rows go to " + all + " in file order (" +
                    CountOf(rows - count, "row", "rows") + " left over).\n";
  if (rows > count) {
    note += "A restore takes at most " + std::to_string(count) +
            " rows: keep those you want in a file of their own.\n";
  }
  return note;
}

}  // namespace

int RunShow(const CliRequest& request, CliContext& context) {
  return RunShow(request, context, RequestedModel(request));
}

int RunShow(const CliRequest& request, CliContext& context, const ReceiverDescription& model) {
  const std::string& path = request.files.at(0);
  // Only to look: a CSV's rows that no memory takes are shown too, marked, and a frequency file
  // the model cannot take is shown with a warning.
  CliFileReader reader = CliReaderFor(request, model);
  reader.numbering.keep_outside = true;
  reader.refuse_frequency_files = false;
  std::optional<CliChannelListing> listing = ReadCliChannelListing(context, path, reader);
  if (!listing) return kCliFailure;
  const FrequencyFileReading& reading = listing->reading;
  SayLineNotes(context, path, HoldingNotes(reading, listing->outside, model),
               LineNoteKind::kWarning);
  std::string table =
      ChannelTable(reading.buffer, listing->outside, OutsideMark(reader.numbering), model);
  if (table.empty()) {
    context.out << (path == kStandardStream ? "standard input" : path)
                << " holds no channel in use.\n";
  } else {
    context.out << table;
  }
  if (!listing->outside.empty()) {
    context.out << PlacementNote(request, reading, listing->outside, reader.numbering);
  }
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
