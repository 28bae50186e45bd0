#include "channels/transfers.h"
#include "freqfile/freq_file_format.h"
#include "radio/radio_port.h"
#include "shell/cli_commands.h"
#include "shell/cli_transfer.h"
#include "shell/options.h"

namespace chanbox {
namespace {

constexpr int kFirstScanChannel = 80;

std::string Range(int first, int last) {
  return std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

int RunBackup(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  if (RefuseCsvFile(context, path)) return kCliFailure;
  // Found now, not after a transfer of 99 memories that would then have nowhere to go.
  if (std::optional<std::string> why = context.files.WhyNotWritable(path)) {
    context.err << "chanbox: cannot write " << path << ": " << *why
                << "; nothing was read from the receiver.\n";
    return kCliFailure;
  }
  HeadlessSession session(context, OrdinaryKey(kEscape));
  ProgramState& state = session.state();
  state.settings = CliSettings(context.files, request.baud_rate);
  if (!OpenCliRadioLink(state, request.port.value_or(kDefaultPort), context)) {
    return kCliFailure;
  }

  int first = request.scan_only ? kFirstScanChannel : kFirstChannel;
  CliTransferResult result = RunCliTransfer(state, context, first, kLastChannel,
                                            [&] { RetrieveChannels(state, first, kLastChannel); });
  CloseRadioPort(state);

  if (result.Complete()) {
    context.files.WriteFileAtomically(path, FormatFrequencyFile(state.buffer));
    ReportStream(context, path) << "Saved memories " << Range(first, kLastChannel) << " to " << path
                                << ".\n";
    return kCliSuccess;
  }
  context.err << "chanbox: the backup from " << state.link.device << " is not complete.\n";
  for (const std::string& problem : TransferProblems(result)) {
    context.err << "chanbox: " << problem << "\n";
  }
  int read = result.report.channels_done;
  if (!request.partial) {
    context.err << "chanbox: nothing was saved to " << path
                << "; give --partial to save what was read.\n";
  } else if (read == 0) {
    context.err << "chanbox: no memory was read, so nothing was saved to " << path << ".\n";
  } else {
    context.files.WriteFileAtomically(path, FormatFrequencyFile(state.buffer));
    context.err << "chanbox: saved what was read (memories " << Range(first, first + read - 1)
                << ") to " << path << "; memories not read are empty in the file.\n";
  }
  return kCliFailure;
}

}  // namespace chanbox
