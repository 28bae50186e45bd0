/*
 * Converts between frequency files and CSV, with the direction taken from the two file name
 * endings. Both directions pass through a ChannelBuffer, which also supplies the count in the
 * closing message. Usage errors are settled before the input is read, and import errors before the
 * output is written.
 */
#include "freqfile/chirp_csv.h"
#include "freqfile/freq_file_format.h"
#include "shell/cli_commands.h"

namespace chanbox {
namespace {

void Say(CliContext& context, const std::string& path, const std::vector<LineNote>& notes,
         const char* kind) {
  for (const LineNote& note : notes) {
    context.err << "chanbox: " << kind << path << " line " << note.line << ": " << note.text
                << "\n";
  }
}

int ChannelsInUse(const ChannelBuffer& buffer) {
  int count = 0;
  for (int n = kFirstChannel; n <= kLastChannel; ++n) count += buffer[n].InUse() ? 1 : 0;
  return count;
}

}  // namespace

int RunConvert(const CliRequest& request, CliContext& context) {
  const std::string& in = request.files.at(0);
  const std::string& out = request.files.at(1);
  // Both endings have to fit, so "a.frq" to "b.frq" is refused and input and output can never be
  // the same name.
  bool to_csv = HasEnding(in, ".frq") && HasEnding(out, ".csv");
  bool to_frq = HasEnding(in, ".csv") && HasEnding(out, ".frq");
  if (!to_csv && !to_frq) {
    context.err << "chanbox: convert needs a .frq and a .csv file, one each way: "
                   "chanbox convert IN.frq OUT.csv or chanbox convert IN.csv OUT.frq\n";
    return kCliUsageError;
  }
  // Tests whether an offset was given, not its value: an explicit 0 is refused too.
  if (to_csv && (request.renumber || request.offset)) {
    context.err << "chanbox: --renumber and --offset number the rows of a CSV being read; "
                   "a frequency file keeps its channel numbers\n";
    return kCliUsageError;
  }
  std::optional<std::string> content = ReadCliFile(context, in);
  if (!content) return kCliFailure;

  ChannelBuffer buffer;
  std::string converted;
  if (to_csv) {
    buffer = ParseFrequencyFile(*content);
    ChirpCsvExport exported = FormatChirpCsv(buffer);
    Say(context, in, exported.warnings, "warning: ");
    converted = std::move(exported.text);
  } else {
    ChirpCsvImport imported =
        ParseChirpCsv(*content, ChirpNumbering{request.renumber, request.offset.value_or(0)});
    Say(context, in, imported.warnings, "warning: ");
    // Warnings let the conversion go on, but a single error ends it here, before the write, so an
    // existing output file stays as it was.
    if (!imported.errors.empty()) {
      Say(context, in, imported.errors, "");
      context.err << "chanbox: nothing was written to " << out << "\n";
      return kCliFailure;
    }
    buffer = imported.buffer;
    converted = FormatFrequencyFile(buffer);
  }
  // Comes before the success message, so a Failure thrown by the write leaves that message unsaid.
  context.files.WriteFileAtomically(out, converted);
  context.out << "Converted " << ChannelsInUse(buffer) << " channels from " << in << " to " << out
              << ".\n";
  return kCliSuccess;
}

}  // namespace chanbox
