/*
 * Turns a file name from the command line into channels, and channels back into file text,
 * choosing between the CSV and the frequency-file layout. Reading runs through
 * ReadCliChannelListing, which sorts names by their ending and standard input by its content;
 * ReadCliChannelFile is the stricter entry on top of it. The CliFileReader made by CliReaderFor
 * carries the model's rules through the reading side. Writing builds the whole text in
 * CliChannelFileText before anything goes to the target. A nullopt result means the reason is
 * already on standard error, so callers add only what was not done.
 */
#include "cli/cli_channel_files.h"

#include "base/failure.h"
#include "cli/cli_commands.h"
#include "cli/cli_record_files.h"
#include "freqfile/channel_file_source.h"
#include "freqfile/freq_file_format.h"
#include "messages/channel_text.h"
#include "messages/holding_notes.h"

namespace chanbox {
namespace {

// The line a text cut short ends on: one after its last line end (CR LF counts as one).
int LineOfEnd(std::string_view text) {
  int line = 1;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n' || (text[at] == '\r' && !text.substr(at + 1).starts_with('\n'))) ++line;
  }
  return line;
}

std::vector<ModeCode> ModesOf(const ReceiverDescription& model) {
  std::vector<ModeCode> modes;
  for (const ModeEncoding& encoding : model.modes) modes.push_back(encoding.mode);
  return modes;
}

// What a CSV's rows mean for the reader's model: its modes, and its names where it has them.
ChirpCsvReceiver ReceiverOf(const CliFileReader& reader) {
  return {reader.modes, reader.model != nullptr && reader.model->record != nullptr};
}

// Used both for reading a named CSV and for reading standard input, so the size in ReadCsv's
// "longer than" message is the limit that was applied either way.
CsvBounds BoundsOf(const CliFileReader& reader) {
  return CsvBoundsFor(static_cast<size_t>(reader.numbering.Count()),
                      CsvRowBytes(ReceiverOf(reader)));
}

std::optional<CliChannelListing> ReadCsv(CliContext& context, const std::string& name,
                                         const std::string& path, const CliFileReader& reader,
                                         std::optional<FileContent> file) {
  const CsvBounds bounds = BoundsOf(reader);
  // Standard input arrives here already read and must not be read again; a named file comes as
  // nullopt and is read now.
  if (!file) file = ReadCliFile(context, path, bounds.bytes);
  if (!file->bytes) return std::nullopt;
  if (file->cut) {
    // The rows past the bound would be lost without a word.
    SayLineNotes(context, name,
                 {{LineOfEnd(*file->bytes), "the file is longer than the " +
                                                std::to_string(bounds.bytes / 1024) +
                                                " KiB chanbox reads of a CSV file; reading "
                                                "stopped here"}},
                 LineNoteKind::kError);
    return std::nullopt;
  }
  ChirpCsvImport imported = ParseChirpCsv(*file->bytes, reader.numbering, ReceiverOf(reader));
  // The record checks need the model's layout, so a reader without a model skips them. Their notes
  // join the parser's, so one run reports both kinds.
  if (reader.model != nullptr) {
    RecordFileNotes records =
        RecordFileFaults(imported.buffer, imported.channel_lines, *reader.model);
    imported.errors.insert(imported.errors.end(), records.errors.begin(), records.errors.end());
    imported.warnings.insert(imported.warnings.end(), records.warnings.begin(),
                             records.warnings.end());
    // Modes are taken from the records only once these have passed the check, and before the
    // buffer is moved out below.
    if (records.errors.empty()) TakeModesOfRecords(imported.buffer, *reader.model);
  }
  // Warnings are said even when errors follow and the file is refused.
  SayLineNotes(context, name, imported.warnings, LineNoteKind::kWarning);
  // One error refuses the whole file: no caller gets the rows that did parse.
  if (!imported.errors.empty()) {
    SayLineNotes(context, name, imported.errors, LineNoteKind::kError);
    return std::nullopt;
  }
  // not_channels, long_lines and stop are left unset for a CSV, so the checks convert and diff
  // make on them find nothing; a CSV's faults have ended the reading above.
  FrequencyFileReading reading;
  reading.buffer = std::move(imported.buffer);
  reading.marks = std::move(imported.marks);
  reading.channel_lines = std::move(imported.channel_lines);
  return CliChannelListing{std::move(reading), std::move(imported.outside)};
}

// --renumber and --offset number CSV rows: a frequency file keeps its own line numbers.
void SayNumberingUnused(CliContext& context, const std::string& name, ChirpNumbering numbering) {
  // An explicit --offset 0 looks the same as no offset, because CliReaderFor turns a missing one
  // into 0, and gives no warning.
  if (!numbering.renumber && numbering.offset == 0) return;
  SayWarning(context, name +
                          " is a frequency file, which keeps its channel numbers: --renumber and "
                          "--offset apply to CSV files only");
}

// A frequency file read for a model it cannot serve: refused, or (only to look) a warning.
bool RefusedAsFrequencyFile(CliContext& context, const std::string& name,
                            const CliFileReader& reader) {
  if (!reader.frequency_file_refusal) return false;
  const std::string shown = name == kStandardStream ? "standard input" : name;
  // The false here lets the caller go on and read the file in spite of the warning; only the true
  // below stops it.
  if (!reader.refuse_frequency_files) {
    SayWarning(context, shown + ": " + *reader.frequency_file_refusal + ".");
    return false;
  }
  context.err << "chanbox: " << shown << ": " << *reader.frequency_file_refusal
              << "; nothing was done with it.\n";
  return true;
}

}  // namespace

std::string CliReadPath(const std::string& name) {
  return name == kStandardStream ? "/dev/stdin" : name;
}

std::string CliWritePath(const std::string& name) {
  return name == kStandardStream ? "/dev/stdout" : name;
}

// The reader keeps a pointer to the model, so the model must outlive it. refuse_frequency_files
// stays at its default of true; a command that only looks has to clear it.
CliFileReader CliReaderFor(const CliRequest& request, const ReceiverDescription& model) {
  CliFileReader reader;
  reader.numbering.renumber = request.renumber;
  reader.numbering.offset = request.offset.value_or(0);
  reader.numbering.memories = model.memories;
  reader.numbering.scan_edges = model.scan_edges;
  reader.modes = ModesOf(model);
  reader.frequency_file_refusal = FrequencyFileRefusal(model);
  reader.model = &model;
  return reader;
}

std::optional<FrequencyFileReading> ReadCliChannelFile(CliContext& context, const std::string& name,
                                                       const CliFileReader& reader) {
  // The changes go to a copy, so the caller's reader keeps its own settings and can still be used
  // for a listing.
  CliFileReader refusing = reader;
  refusing.numbering.keep_outside = false;  // every command but show refuses such rows
  refusing.refuse_frequency_files = true;
  std::optional<CliChannelListing> listing = ReadCliChannelListing(context, name, refusing);
  if (!listing) return std::nullopt;
  return std::move(listing->reading);
}

std::optional<CliChannelListing> ReadCliChannelListing(CliContext& context, const std::string& name,
                                                       const CliFileReader& reader) {
  const std::string path = CliReadPath(name);
  // "-" does not end in .csv, so standard input passes this test and the next and reaches the
  // reading by content below.
  if (IsCsvName(name)) return ReadCsv(context, name, path, reader, std::nullopt);
  if (name != kStandardStream) {
    // A named file is refused before it is opened. Standard input can be refused only after
    // reading, since a CSV there is welcome for the same model.
    if (RefusedAsFrequencyFile(context, name, reader)) return std::nullopt;
    SayNumberingUnused(context, name, reader.numbering);
    std::optional<FrequencyFileReading> reading = ReadCliFrequencyFile(context, path);
    if (!reading) return std::nullopt;
    return CliChannelListing{std::move(*reading), {}};
  }
  // Standard input can be read only once: its first bytes decide which reader it goes to.
  ChannelFileContent content =
      ReadChannelFileByContent(context.files, path, FileOrigin::kNamed, BoundsOf(reader).bytes);
  if (!content.file.bytes) {
    context.err << "chanbox: cannot read " << path << ": " << content.file.why << "\n";
    return std::nullopt;
  }
  // The bytes are handed over with the call, which is what keeps ReadCsv from opening the path a
  // second time.
  if (content.csv) return ReadCsv(context, name, path, reader, std::move(content.file));
  if (RefusedAsFrequencyFile(context, name, reader)) return std::nullopt;
  SayNumberingUnused(context, name, reader.numbering);
  // ReadCliFrequencyFile says these notes for a named file; this path does not go through it, so
  // they are said here.
  SayReadingNotes(context, name, content.reading);
  return CliChannelListing{std::move(content.reading), {}};
}

bool IsCsvName(const std::string& name) { return HasEnding(name, ".csv"); }

bool WritesCsv(const std::string& name, const ReceiverDescription& model) {
  if (IsCsvName(name)) return true;
  // Standard output has no name to ask for a layout by: it is the one that serves the model.
  return name == kStandardStream && FrequencyFileRefusal(model).has_value();
}

bool RefuseFrequencyFileName(CliContext& context, const std::string& name,
                             const ReceiverDescription& model, const std::string& nothing_done) {
  // Standard streams pass: for output WritesCsv picks CSV when a frequency file cannot serve the
  // model, and for input ReadCliChannelListing decides by content.
  if (name == kStandardStream || IsCsvName(name)) return false;
  const std::optional<std::string> why = FrequencyFileRefusal(model);
  if (!why) return false;
  context.err << "chanbox: " << name << ": " << *why << "; " << nothing_done << ".\n";
  return true;
}

// The two layouts treat loss differently: an export error in CSV gives no text at all, while what
// a frequency file cannot keep is only warned about and the text still returned.
std::optional<std::string> CliChannelFileText(CliContext& context, const std::string& name,
                                              const ChannelBuffer& buffer, const MemoryMarks& marks,
                                              const ReceiverDescription& model) {
  if (WritesCsv(name, model)) {
    SayNamesWithOtherBytes(context, name, buffer, model);
    const std::vector<ModeCode> modes = ModesOf(model);
    ChirpCsvExport exported = FormatChirpCsv(buffer, marks, CsvReceiverOf(model, modes));
    SayLineNotes(context, name, exported.warnings, LineNoteKind::kWarning);
    if (!exported.errors.empty()) {
      // For an export the note's line number is a memory number, so these are printed here and not
      // through SayLineNotes, which would write "line N" and cut a long list short.
      for (const LineNote& error : exported.errors) {
        context.err << "chanbox: memory " << error.line << ": " << error.text << ".\n";
      }
      return std::nullopt;
    }
    return std::move(exported.text);
  }
  // The warnings come before the text is formatted, and name the memories concerned so that the
  // user can choose a .csv name instead.
  const std::vector<int> outside = OutsideFrequencyFile(buffer, marks);
  if (!outside.empty()) {
    SayWarning(context, name + ": a frequency file has lines for memories 1 to 99 only, so " +
                            MemoriesText(outside) + (outside.size() == 1 ? " is" : " are") +
                            " not saved in it; a .csv file keeps every memory.");
  }
  const std::vector<int> filters = ChannelsWithFilters(buffer);
  if (!filters.empty()) {
    const bool one = filters.size() == 1;
    SayWarning(context, name + ": a frequency file keeps no filter, so " + MemoriesText(filters) +
                            (one ? " is" : " are") + " saved without " + (one ? "its" : "theirs") +
                            " (a restore of it gives " + (one ? "it" : "them") +
                            " the mode's own filter); a .csv file keeps filters.");
  }
  SayWhatAFrequencyFileLoses(context, name, buffer, model);
  // The decimals follow the model's resolution, so the same buffer can be written with different
  // precision for different models.
  return FormatFrequencyFile(buffer, marks, FrequencyFileDecimalsFor(model.resolution));
}

void WriteCliChannelFile(CliContext& context, const std::string& name, const ChannelBuffer& buffer,
                         const MemoryMarks& marks, const ReceiverDescription& model) {
  std::optional<std::string> content = CliChannelFileText(context, name, buffer, marks, model);
  // Throwing before the write leaves an existing file of that name as it was. The memories at
  // fault have been named by then, so the message gives only the outcome.
  if (!content) throw Failure("nothing was written to " + name);
  context.files.WriteFileAtomically(CliWritePath(name), *content);
}

}  // namespace chanbox
