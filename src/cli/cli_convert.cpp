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
  return RunConvert(request, context, RequestedModel(request));
}

int RunConvert(const CliRequest& request, CliContext& context, const ReceiverDescription& model) {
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
  // The frequency file must be able to hold the model's memories, either way.
  if (RefuseFrequencyFileName(context, to_csv ? in : out, model, "nothing was written to " + out)) {
    return kCliFailure;
  }
  std::optional<FrequencyFileReading> reading =
      to_csv ? ReadCliFrequencyFile(context, in)
             : ReadCliChannelFile(context, in, CliReaderFor(request, model));
  if (!reading) {
    if (to_frq) context.err << "chanbox: nothing was written to " << out << "\n";
    return kCliFailure;
  }
  if (Unconvertible(context, in, out, *reading)) return kCliFailure;
  // The memories a file marks as not read stay marked: both layouts mark them.
  std::optional<std::string> converted =
      CliChannelFileText(context, out, reading->buffer, reading->marks, model);
  if (!converted) {
    context.err << "chanbox: nothing was written to " << out << ".\n";
    return kCliFailure;
  }
  context.files.WriteFileAtomically(out, *converted);
  const int converted_channels = ChannelsInUse(reading->buffer);
  ReportStream(context, out) << "Converted " << CountOf(converted_channels, "channel", "channels")
                             << " from " << in << " to " << out << ".\n";
  return kCliSuccess;
}

}  // namespace chanbox
