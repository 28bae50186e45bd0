/*
 * Saves the receiver's memories to a frequency file from the command line. It checks the path,
 * opens the port, retrieves the channels into state.buffer, closes the port, and only then judges
 * the outcome and writes the buffer out. Success is returned only when the outcome is exact
 * throughout; a partial save still ends in kCliFailure, with the problems listed on the error
 * stream.
 */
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

  // The range limits what is retrieved and reported, not what is formatted: both saves below pass
  // the whole buffer.
  int first = request.scan_only ? kFirstScanChannel : kFirstChannel;
  const TransferOutcome outcome = RunCliTransfer(state, context, first, kLastChannel, [&] {
    return RetrieveChannels(state, first, kLastChannel);
  });
  CloseRadioPort(state);

  if (outcome.AllExact()) {
    context.files.WriteFileAtomically(path, FormatFrequencyFile(state.buffer));
    ReportStream(context, path) << "Saved memories " << Range(first, kLastChannel) << " to " << path
                                << ".\n";
    if (outcome.recoveries > 0) context.err << "chanbox: " << RecoveryNote(outcome) << "\n";
    return kCliSuccess;
  }
  context.err << "chanbox: the backup from " << state.link.device << " is not complete.\n";
  for (const std::string& problem : TransferProblems(outcome)) {
    context.err << "chanbox: " << problem << "\n";
  }
  // A file is only ever replaced by a backup in which every memory was read, unless the
  // operator asked for what could be read.
  if (!request.partial) {
    context.err << "chanbox: nothing was saved to " << path
                << "; give --partial to save what was read.\n";
  } else if (outcome.Count(ChannelFate::kExact) == 0) {
    // Tested before the write, so that even with --partial an existing file is not replaced when
    // no memory was read.
    context.err << "chanbox: no memory was read, so nothing was saved to " << path << ".\n";
  } else {
    context.files.WriteFileAtomically(path, FormatFrequencyFile(state.buffer));
    std::vector<int> empty;
    for (int n = first; n <= kLastChannel; ++n) {
      // Any fate but kExact puts the channel on the list. The loop starts at first, so a scan-only
      // backup does not name memories below 80, which it never asked for.
      if (outcome.FateOf(n) != ChannelFate::kExact) empty.push_back(n);
    }
    context.err << "chanbox: saved the memories read to " << path << "; "
                << (empty.size() == 1 ? "memory " : "memories ") << ChannelList(empty)
                << (empty.size() == 1 ? " is" : " are") << " empty in it because "
                << (empty.size() == 1 ? "it was" : "they were") << " not read.\n";
  }
  return kCliFailure;
}

}  // namespace chanbox
