#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "freqfile/chirp_csv.h"
#include "freqfile/freq_file_format.h"
#include "messages/channel_text.h"
#include "messages/transfer_text.h"

namespace chanbox {
namespace {

int ChannelsInUse(const ChannelBuffer& buffer) {
  int count = 0;
  for (int n = buffer.first(); n <= buffer.last(); ++n) count += buffer[n].InUse() ? 1 : 0;
  return count;
}

// True, after saying why, when what was read of IN is no input to convert: lines that are no
// channel or a reading that stopped early would be lost, and a file without a channel in use
// (a binary file, a CSV of only its header) would replace a good OUT with an empty one.
bool Unconvertible(CliContext& context, const std::string& in, const std::string& out,
                   const FrequencyFileReading& reading) {
  std::string why;
  if (!reading.not_channels.empty() ||
      (reading.stop && reading.stop->line <= reading.buffer.last())) {
    why = in + " is not a frequency file as chanbox reads it (see the lines above)";
  } else if (ChannelsInUse(reading.buffer) == 0) {
    why = in + " holds no channel in use";
  } else {
    return false;
  }
  context.err << "chanbox: " << why << ", so nothing was written to " << out << ".\n";
  return true;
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
  ChannelBuffer buffer(kFrequencyFileMemories);  // what the file read gives it
  std::string converted;
  if (to_csv) {
    std::optional<FrequencyFileReading> reading = ReadCliFrequencyFile(context, in);
    if (!reading || Unconvertible(context, in, out, *reading)) return kCliFailure;
    buffer = reading->buffer;
    const std::vector<int> unread = reading->marks.With(MarkKind::kUnread);
    if (!unread.empty()) {
      const bool one = unread.size() == 1;
      SayWarning(context, in + " marks " + MemoriesText(unread) +
                              " as not read, which a CSV cannot mark: restoring " + out +
                              " clears " + (one ? "it" : "them") +
                              " unless restore is given --only-listed.");
    }
    ChirpCsvExport exported = FormatChirpCsv(buffer);
    SayLineNotes(context, in, exported.warnings, LineNoteKind::kWarning);
    converted = std::move(exported.text);
  } else {
    std::optional<FrequencyFileReading> reading =
        ReadCliChannelFile(context, in, CliNumbering(request));
    if (!reading) {
      context.err << "chanbox: nothing was written to " << out << "\n";
      return kCliFailure;
    }
    if (Unconvertible(context, in, out, *reading)) return kCliFailure;
    buffer = reading->buffer;
    converted = FormatFrequencyFile(buffer);
  }
  context.files.WriteFileAtomically(out, converted);
  const int converted_channels = ChannelsInUse(buffer);
  ReportStream(context, out) << "Converted " << CountOf(converted_channels, "channel", "channels")
                             << " from " << in << " to " << out << ".\n";
  return kCliSuccess;
}

}  // namespace chanbox
