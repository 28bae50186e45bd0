#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "freqfile/chirp_csv.h"
#include "freqfile/freq_file_format.h"

namespace chanbox {
namespace {

int ChannelsInUse(const ChannelBuffer& buffer) {
  int count = 0;
  for (int n = kFirstChannel; n <= kLastChannel; ++n) count += buffer[n].InUse() ? 1 : 0;
  return count;
}

}  // namespace

int RunConvert(const CliRequest& request, CliContext& context) {
  const std::string& in = request.files.at(0);
  const std::string& out = request.files.at(1);
  bool to_csv = HasEnding(in, ".frq") && HasEnding(out, ".csv");
  bool to_frq = HasEnding(in, ".csv") && HasEnding(out, ".frq");
  if (!to_csv && !to_frq) {
    context.err << "chanbox: convert needs a .frq and a .csv file, one each way: "
                   "chanbox convert IN.frq OUT.csv or chanbox convert IN.csv OUT.frq\n";
    return kCliUsageError;
  }
  if (to_csv && (request.renumber || request.offset)) {
    context.err << "chanbox: --renumber and --offset number the rows of a CSV being read; "
                   "a frequency file keeps its channel numbers\n";
    return kCliUsageError;
  }
  ChannelBuffer buffer;
  std::string converted;
  if (to_csv) {
    std::optional<FrequencyFileReading> reading = ReadCliFrequencyFile(context, in);
    if (!reading) return kCliFailure;
    buffer = reading->buffer;
    ChirpCsvExport exported = FormatChirpCsv(buffer);
    SayLineNotes(context, in, exported.warnings, "warning: ");
    converted = std::move(exported.text);
  } else {
    std::optional<FrequencyFileReading> reading =
        ReadCliChannelFile(context, in, CliNumbering(request));
    if (!reading) {
      context.err << "chanbox: nothing was written to " << out << "\n";
      return kCliFailure;
    }
    buffer = reading->buffer;
    converted = FormatFrequencyFile(buffer);
  }
  context.files.WriteFileAtomically(out, converted);
  ReportStream(context, out) << "Converted " << ChannelsInUse(buffer) << " channels from " << in
                             << " to " << out << ".\n";
  return kCliSuccess;
}

}  // namespace chanbox
