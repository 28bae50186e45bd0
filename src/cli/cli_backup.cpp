#include "channels/transfers.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_memory_range.h"
#include "cli/cli_transfer.h"
#include "messages/channel_text.h"
#include "messages/holding_notes.h"
#include "messages/transfer_text.h"

namespace chanbox {
namespace {

std::string Range(int first, int last) {
  return std::to_string(first) + " to " + std::to_string(last);
}

// The memories and the scan edges a backup read, in one buffer for the file.
ChannelBuffer FileChannels(const ChannelBuffer& memories, const ChannelBuffer* edges) {
  if (edges == nullptr) return memories;
  ChannelBuffer file(
      {std::min(memories.first(), edges->first()), std::max(memories.last(), edges->last())});
  for (int n = memories.first(); n <= memories.last(); ++n) file[n] = memories[n];
  for (int n = edges->first(); n <= edges->last(); ++n) file[n] = (*edges)[n];
  return file;
}

// The scan edges of a CSV backup, read after the memories: an edge whose number the receiver
// refuses is one this receiver has not (Hamlib lists them "to be confirmed"), not a fault.
struct EdgeBackup {
  std::optional<ChannelBuffer> edges;
  std::optional<CliTransfer> transfer;
  std::vector<int> refused;
  std::vector<int> saved;
  std::vector<int> missed;  // not read for another reason: the backup is not complete
};

EdgeBackup ReadScanEdges(Receiver& receiver, CliContext& context, const std::string& path,
                         const TransferOutcome& memories) {
  EdgeBackup backup;
  const ReceiverDescription& model = receiver.model();
  if (!model.scan_edges) return backup;
  if (!WritesCsv(path, model)) {
    SayNote(context, *ScanEdgesNote(model) + ".");
    return backup;
  }
  backup.edges.emplace(*model.scan_edges);
  ChannelBuffer& edges = *backup.edges;
  if (memories.aborted()) {
    // The link gave up on the memories: the edges are not reached either.
    for (int n = edges.first(); n <= edges.last(); ++n) backup.missed.push_back(n);
    return backup;
  }
  backup.transfer = RunCliTransfer(
      receiver, context, edges.first(), edges.last(),
      [&] { return RetrieveScanEdges(receiver, edges); }, "reading the scan edges");
  const TransferOutcome& outcome = backup.transfer->outcome;
  for (int n = edges.first(); n <= edges.last(); ++n) {
    const ChannelFate fate = outcome.FateOf(n);
    if (fate == ChannelFate::kNoSuchMemory) {
      backup.refused.push_back(n);
      edges[n] = Channel{};
    } else if (fate == ChannelFate::kExact) {
      if (edges[n].InUse()) backup.saved.push_back(n);
    } else {
      backup.missed.push_back(n);
    }
  }
  if (!backup.refused.empty()) {
    SayNote(context, "the receiver refused scan " +
                         std::string(backup.refused.size() == 1 ? "edge " : "edges ") +
                         ChannelList(backup.refused) + ": this " + std::string(model.name) +
                         " has " + (backup.refused.size() == 1 ? "it" : "them") + " not, and " +
                         path + " keeps no scan edge there.");
  }
  return backup;
}

// " and scan edges 900-903", or nothing.
std::string SavedEdges(const EdgeBackup& edges) {
  if (edges.saved.empty()) return "";
  return std::string(edges.saved.size() == 1 ? " and scan edge " : " and scan edges ") +
         ChannelList(edges.saved);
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
  // What a restore writes: the memories. Scan edges are left as they are, so not saved here.
  WriteCliChannelFile(context, path, buffer, MemoryMarks(buffer.numbers()), receiver.model());
  if (!context.quiet) {
    ReportStream(context, CliWritePath(path))
        << "Saved memories " << Range(buffer.first(), buffer.last()) << " to " << path << ".\n";
  }
  return true;
}

int RunBackup(const CliRequest& request, CliContext& context) {
  return RunBackup(request, context, RequestedModel(request));
}

int RunBackup(const CliRequest& request, CliContext& context, const ReceiverDescription& model) {
  const std::string& path = request.files.at(0);
  const std::optional<MemoryChoice> chosen = CliMemoryChoice(request, context, model);
  if (!chosen) return kCliUsageError;
  if (RefuseFrequencyFileName(context, path, model, "nothing was read from the receiver")) {
    return kCliFailure;
  }
  // Only a model with scan memories kept apart (the IC-R7000's 80-99) has a part to read:
  // elsewhere --scan-only would read every memory and pass a whole backup off as that part.
  if (request.scan_only && !model.first_scan_memory) {
    context.err << "chanbox: --scan-only: the " << model.name
                << " keeps no scan memories apart from its others";
    if (model.scan_edges && IsCsvName(path)) {
      context.err << " (a CSV backup reads its scan edges " << model.scan_edges->first << "-"
                  << model.scan_edges->last << " with every memory)";
    }
    context.err << "; back up without --scan-only. Nothing was read from the receiver.\n";
    return kCliUsageError;
  }
  // Found now, not after a transfer of 99 memories that would then have nowhere to go.
  if (std::optional<std::string> why = context.files.WhyNotWritable(CliWritePath(path))) {
    context.err << "chanbox: cannot write " << path << ": " << *why
                << "; nothing was read from the receiver.\n";
    return kCliFailure;
  }
  Receiver receiver(context.port, context.clock, model);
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
  const TransferOutcome& outcome = transfer.outcome;
  const EdgeBackup edges = ReadScanEdges(receiver, context, path, outcome);
  receiver.Close();

  // The memories not read are marked so in the file: its restore leaves them as they are.
  const ChannelBuffer file = FileChannels(buffer, edges.edges ? &*edges.edges : nullptr);
  MemoryMarks marks(file.numbers());
  for (int n = buffer.first(); n <= buffer.last(); ++n) {
    if (n < first || !chosen->Has(n) || outcome.FateOf(n) != ChannelFate::kExact) {
      marks.Set(n, MemoryMark{});
    }
  }
  for (int n : edges.missed) marks.Set(n, MemoryMark{});
  if (outcome.AllExact() && edges.missed.empty()) {
    WriteCliChannelFile(context, path, file, marks, model);
    if (context.quiet) return kCliSuccess;
    ReportStream(context, CliWritePath(path))
        << "Saved "
        << (chosen->Whole() ? "memories " + Range(first, buffer.last())
                            : ChosenMemoriesText(*chosen))
        << SavedEdges(edges) << " to " << path << ".\n";
    return kCliSuccess;
  }
  context.err << "chanbox: the backup from " << receiver.device() << " is not complete.\n";
  for (const std::string& problem : TransferProblems(transfer)) {
    context.err << "chanbox: " << problem << "\n";
  }
  if (edges.transfer && !edges.missed.empty()) {
    for (const std::string& problem : TransferProblems(*edges.transfer)) {
      context.err << "chanbox: " << problem << "\n";
    }
  }
  // A file is only ever replaced by a backup in which every memory was read, unless the
  // operator asked for what could be read.
  if (!request.partial) {
    context.err << "chanbox: nothing was saved to " << path
                << "; give --partial to save what was read.\n";
  } else if (outcome.Count(ChannelFate::kExact) == 0) {
    context.err << "chanbox: no memory was read, so nothing was saved to " << path << ".\n";
  } else {
    WriteCliChannelFile(context, path, file, marks, model);
    std::vector<int> missed;
    for (int n = first; n <= buffer.last(); ++n) {
      if (chosen->Has(n) && outcome.FateOf(n) != ChannelFate::kExact) missed.push_back(n);
    }
    missed.insert(missed.end(), edges.missed.begin(), edges.missed.end());
    context.err << "chanbox: saved the memories read to " << path << "; "
                << (missed.size() == 1 ? "memory " : "memories ") << ChannelList(missed)
                << (missed.size() == 1 ? " is" : " are") << " marked in it as not read, so a "
                << "restore of it leaves " << (missed.size() == 1 ? "it" : "them") << " as "
                << (missed.size() == 1 ? "it is" : "they are") << ".\n";
  }
  return kCliFailure;
}

}  // namespace chanbox
