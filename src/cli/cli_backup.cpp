#include "channels/transfers.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_memory_range.h"
#include "cli/cli_transfer.h"
#include "freqfile/freq_file_format.h"
#include "messages/transfer_text.h"

namespace chanbox {
namespace {

std::string Range(int first, int last) {
  return std::to_string(first) + " to " + std::to_string(last);
}

// A CSV cannot mark the memories not chosen: a restore of all of it would clear them.
void SayPartOfTheReceiver(CliContext& context, const std::string& path,
                          const MemoryChoice& chosen) {
  SayNote(context, path + " holds " + ChosenMemoriesText(chosen) +
                       " alone: restore it with the same --memories, as a restore of the whole "
                       "file clears the memories it does not hold.");
}

}  // namespace

bool SaveSafetyBackup(Receiver& receiver, CliContext& context, const std::string& path) {
  ChannelBuffer buffer(receiver.model().memories);
  const CliTransfer transfer = RunCliTransfer(
      receiver, context, buffer.first(), buffer.last(),
      [&] { return RetrieveChannels(receiver, buffer, buffer.first(), buffer.last()); }, "saving");
  if (!transfer.outcome.AllExact()) {
    context.err << "chanbox: the backup from " << receiver.device() << " to " << path
                << " is not complete.\n";
    for (const std::string& problem : TransferProblems(transfer)) {
      context.err << "chanbox: " << problem << "\n";
    }
    context.err << "chanbox: nothing was saved to " << path
                << " and nothing was sent to the receiver.\n";
    return false;
  }
  WriteCliChannelFile(context, path, buffer);
  if (!context.quiet) {
    ReportStream(context, CliWritePath(path))
        << "Saved memories " << Range(buffer.first(), buffer.last()) << " to " << path << ".\n";
  }
  return true;
}

int RunBackup(const CliRequest& request, CliContext& context) {
  const std::string& path = request.files.at(0);
  const std::optional<MemoryChoice> chosen =
      CliMemoryChoice(request, context, RequestedModel(request));
  if (!chosen) return kCliUsageError;
  // A backup of some memories restores as an order to clear the others unless the file can
  // say which were not read, and a CSV cannot.
  if ((request.scan_only || request.partial) && IsCsvName(path)) {
    context.err << "chanbox: " << (request.scan_only ? "--scan-only" : "--partial")
                << " saves memories not read as marked in a frequency file, which a CSV cannot "
                   "mark: restoring such a CSV would clear them. Back up to a .frq file (chanbox "
                   "convert makes a CSV of it); nothing was read from the receiver.\n";
    return kCliFailure;
  }
  // Found now, not after a transfer of 99 memories that would then have nowhere to go.
  if (std::optional<std::string> why = context.files.WhyNotWritable(CliWritePath(path))) {
    context.err << "chanbox: cannot write " << path << ": " << *why
                << "; nothing was read from the receiver.\n";
    return kCliFailure;
  }
  Receiver receiver(context.port, context.clock, RequestedModel(request));
  if (!OpenCliReceiver(receiver, request, context)) {
    return kCliFailure;
  }

  ChannelBuffer buffer(receiver.model().memories);
  const int first = request.scan_only ? receiver.model().first_scan_memory.value_or(buffer.first())
                                      : buffer.first();
  const CliTransfer transfer =
      chosen->Whole()
          ? RunCliTransfer(receiver, context, first, buffer.last(),
                           [&] { return RetrieveChannels(receiver, buffer, first, buffer.last()); })
          : RunCliTransferOver(receiver, context, *chosen,
                               [&] { return RetrieveChannels(receiver, buffer, *chosen); });
  receiver.Close();
  const TransferOutcome& outcome = transfer.outcome;

  // The memories not read are marked so in the file: its restore leaves them as they are.
  std::vector<int> unread;
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    if (n < first || !chosen->Has(n) || outcome.FateOf(n) != ChannelFate::kExact) {
      unread.push_back(n);
    }
  }
  if (outcome.AllExact()) {
    WriteCliChannelFile(context, path, buffer, unread);
    if (!chosen->Whole() && IsCsvName(path)) SayPartOfTheReceiver(context, path, *chosen);
    if (context.quiet) return kCliSuccess;
    ReportStream(context, CliWritePath(path))
        << "Saved "
        << (chosen->Whole() ? "memories " + Range(first, buffer.last())
                            : ChosenMemoriesText(*chosen))
        << " to " << path << ".\n";
    return kCliSuccess;
  }
  context.err << "chanbox: the backup from " << receiver.device() << " is not complete.\n";
  for (const std::string& problem : TransferProblems(transfer)) {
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
    WriteCliChannelFile(context, path, buffer, unread);
    std::vector<int> missed;
    for (int n = first; n <= buffer.last(); ++n) {
      if (chosen->Has(n) && outcome.FateOf(n) != ChannelFate::kExact) missed.push_back(n);
    }
    context.err << "chanbox: saved the memories read to " << path << "; "
                << (missed.size() == 1 ? "memory " : "memories ") << ChannelList(missed)
                << (missed.size() == 1 ? " is" : " are") << " marked in it as not read, so a "
                << "restore of it leaves " << (missed.size() == 1 ? "it" : "them") << " as "
                << (missed.size() == 1 ? "it is" : "they are") << ".\n";
  }
  return kCliFailure;
}

}  // namespace chanbox
