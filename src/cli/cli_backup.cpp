#include "channels/transfers.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_transfer.h"
#include "common/default_port.h"
#include "freqfile/freq_file_format.h"

namespace chanbox {
namespace {

constexpr int kFirstScanChannel = 80;

std::string Range(int first, int last) {
  return std::to_string(first) + " to " + std::to_string(last);
}

}  // namespace

bool SaveSafetyBackup(CivLink& link, CliContext& context, const std::string& path) {
  ChannelBuffer buffer;
  const TransferOutcome outcome = RunCliTransfer(
      link, context, kFirstChannel, kLastChannel,
      [&](TransferLine line) {
        return RetrieveChannels(line, buffer, kFirstChannel, kLastChannel);
      },
      "saving");
  if (!outcome.AllExact()) {
    context.err << "chanbox: the backup from " << link.device() << " to " << path
                << " is not complete.\n";
    for (const std::string& problem : TransferProblems(outcome)) {
      context.err << "chanbox: " << problem << "\n";
    }
    context.err << "chanbox: nothing was saved to " << path
                << " and nothing was sent to the receiver.\n";
    return false;
  }
  WriteCliChannelFile(context, path, buffer);
  if (!context.quiet) {
    ReportStream(context, CliWritePath(path))
        << "Saved memories " << Range(kFirstChannel, kLastChannel) << " to " << path << ".\n";
    if (outcome.recoveries > 0) context.err << "chanbox: " << RecoveryNote(outcome) << "\n";
  }
  return true;
}

int RunBackup(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  // Found now, not after a transfer of 99 memories that would then have nowhere to go.
  if (std::optional<std::string> why = context.files.WhyNotWritable(CliWritePath(path))) {
    context.err << "chanbox: cannot write " << path << ": " << *why
                << "; nothing was read from the receiver.\n";
    return kCliFailure;
  }
  CivLink link(context.port);
  if (!OpenCliRadioLink(link, CliSettings(context.files, request.baud_rate),
                        request.port.value_or(kDefaultPort), context)) {
    return kCliFailure;
  }

  ChannelBuffer buffer;
  int first = request.scan_only ? kFirstScanChannel : kFirstChannel;
  const TransferOutcome outcome = RunCliTransfer(
      link, context, first, kLastChannel,
      [&](TransferLine line) { return RetrieveChannels(line, buffer, first, kLastChannel); });
  link.Close();

  if (outcome.AllExact()) {
    WriteCliChannelFile(context, path, buffer);
    if (context.quiet) return kCliSuccess;
    ReportStream(context, CliWritePath(path))
        << "Saved memories " << Range(first, kLastChannel) << " to " << path << ".\n";
    if (outcome.recoveries > 0) context.err << "chanbox: " << RecoveryNote(outcome) << "\n";
    return kCliSuccess;
  }
  context.err << "chanbox: the backup from " << link.device() << " is not complete.\n";
  for (const std::string& problem : TransferProblems(outcome)) {
    context.err << "chanbox: " << problem << "\n";
  }
  // A file is only ever replaced by a backup in which every memory was read, unless the
  // operator asked for what could be read.
  if (!request.partial) {
    context.err << "chanbox: nothing was saved to " << path
                << "; give --partial to save what was read.\n";
  } else if (outcome.Count(ChannelFate::kExact) == 0) {
    context.err << "chanbox: no memory was read, so nothing was saved to " << path << ".\n";
  } else {
    WriteCliChannelFile(context, path, buffer);
    std::vector<int> empty;
    for (int n = first; n <= kLastChannel; ++n) {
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
