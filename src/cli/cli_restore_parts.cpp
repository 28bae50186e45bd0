/*
 * Reads the receiver before a restore that writes only what differs, and words what that read
 * found. ReadBeforeRestore comes first, with the plan made from the file alone; RunRestore then
 * narrows that plan by the memories and outcome it returns. NarrowedRestoreLines and
 * SayAlreadyHeld count from the narrowed plan, before the question and after the write.
 * SaveReadBackup makes the safety backup from the same read, so the receiver is not read twice.
 */
#include "cli/cli_restore_parts.h"

#include "channels/transfers.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_memory_range.h"
#include "messages/channel_text.h"
#include "messages/transfer_text.h"

namespace chanbox {
namespace {

std::string Memories(size_t count) { return CountOf(count, "memory", "memories"); }

// The chosen memories the read did not read exactly (a memory the receiver has not is read:
// it holds nothing).
std::vector<int> NotRead(const TransferOutcome& outcome, const MemoryChoice& chosen) {
  std::vector<int> missed;
  for (int n : chosen.Chosen()) {
    const ChannelFate fate = outcome.FateOf(n);
    if (fate != ChannelFate::kExact && fate != ChannelFate::kNoSuchMemory) missed.push_back(n);
  }
  return missed;
}

}  // namespace

// Gives nothing, after saying why on standard error, when the restore must not go on; the caller
// then closes the receiver. Otherwise the result may still lack some memories, which the outcome
// inside it tells.
std::optional<RestoreRead> ReadBeforeRestore(Receiver& receiver, CliContext& context,
                                             const WritePlan& plan, const MemoryChoice& chosen,
                                             bool backup_asked) {
  // A memory the restore leaves alone whatever it holds need not be read, but for the backup.
  std::vector<int> written;
  for (int n : chosen.Chosen()) {
    if (plan.Of(n) == MemoryPlan::kProgram || plan.Of(n) == MemoryPlan::kClear) {
      written.push_back(n);
    }
  }
  // With 1 to 10 chosen, 3 and 4 to be programmed and 7 to be cleared, only 3, 4 and 7 are read; a
  // backup needs all ten.
  const MemoryChoice read = backup_asked ? chosen : MemoryChoice::Of(chosen.numbers(), written);
  ChannelBuffer held(receiver.model().memories);
  CliTransfer transfer = RunCliTransferOver(
      receiver, context, read, [&] { return RetrieveChannels(receiver, held, read); }, "reading");
  const TransferOutcome& outcome = transfer.outcome;
  const std::vector<int> missed = NotRead(outcome, read);
  // The outcome is a reference into transfer, so whatever is taken from it must be worked out
  // before the move.
  if (missed.empty()) return RestoreRead{read, std::move(held), std::move(transfer)};
  // A read cut short ends the restore, but single memories missed do so only when a backup was
  // asked for, since the copy would lack them.
  const bool ended = outcome.aborted() || outcome.stopped_by_operator();
  if (ended || backup_asked) {
    context.err << "chanbox: the read of " << receiver.device()
                << " before the restore is not complete.\n";
    for (const std::string& problem : TransferProblems(transfer)) {
      context.err << "chanbox: " << problem << "\n";
    }
    context.err << "chanbox: nothing was " << (backup_asked ? "saved or " : "")
                << "sent to the receiver.\n";
    return std::nullopt;
  }
  for (const std::string& problem : TransferProblems(transfer)) {
    context.err << "chanbox: " << problem << "\n";
  }
  const bool one = missed.size() == 1;
  SayWarning(context, std::string(one ? "memory " : "memories ") + ChannelList(missed) +
                          (one ? " was" : " were") + " not read, so what " +
                          (one ? "it holds" : "they hold") +
                          " is not known: " + (one ? "it is" : "they are") +
                          " written as the file gives " + (one ? "it." : "them."));
  return RestoreRead{read, std::move(held), std::move(transfer)};
}

// A null held_read means that no read was made, and its sentence is left out. The plan must
// already be narrowed, or the memories that hold what the file says would be counted as differing.
std::string NarrowedRestoreLines(const WritePlan& plan, const MemoryChoice& chosen,
                                 const RestoreRead* held_read, const std::string& path,
                                 const std::string& device) {
  std::string lines;
  if (!chosen.Whole()) {
    // With 10 chosen of 99 memories, the other 89 are said to be left.
    const size_t others = static_cast<size_t>(chosen.numbers().Count() - chosen.Count());
    lines += "Only " + ChosenMemoriesText(chosen) + " (--memories) " +
             (chosen.Count() == 1 ? "is" : "are") + " restored; the other " +
             std::to_string(others) + (others == 1 ? " is" : " are") + " left as " +
             (others == 1 ? "it is" : "they are") + ".\n";
  }
  if (held_read != nullptr) {
    const size_t held = plan.With(MemoryPlan::kHeld).size();
    // The two counts can add up to less than the memories read: a backup's read also takes in
    // those the plan leaves alone.
    const size_t differ =
        plan.With(MemoryPlan::kProgram).size() + plan.With(MemoryPlan::kClear).size();
    lines += "Read " + Memories(static_cast<size_t>(held_read->read.Count())) +
             " of the receiver on " +
             device + ": " + std::to_string(differ) + " of them " +
             (differ == 1 ? "differs" : "differ") + " from " + path + ", " + std::to_string(held) +
             " already " + (held == 1 ? "holds" : "hold") + " what it says.\n";
  }
  return lines;
}

void SayAlreadyHeld(CliContext& context, const WritePlan& plan, const std::string& path) {
  const size_t held = plan.With(MemoryPlan::kHeld).size();
  if (context.quiet || held == 0) return;
  context.out << "Left " << Memories(held) << " as " << (held == 1 ? "it was" : "they were")
              << " because " << (held == 1 ? "it" : "they") << " already held what " << path
              << " says.\n";
}

void SayNothingToWrite(CliContext& context, const std::string& path) {
  if (context.quiet) return;
  context.out << "Sent nothing: the memories restore writes already hold what " << path
              << " says.\n";
}

// The read must cover the whole choice, as ReadBeforeRestore ensures when told of the backup.
void SaveReadBackup(CliContext& context, const std::string& saved, const RestoreRead& read,
                    const MemoryChoice& chosen, const ReceiverDescription& model) {
  MemoryMarks marks(read.held.numbers());
  for (int n = chosen.numbers().first; n <= chosen.numbers().last; ++n) {
    // A memory outside the choice was not read, so its place in the buffer says nothing of what
    // the receiver holds; the mark goes to the file's writer with the buffer.
    if (!chosen.Has(n)) marks.Set(n, MemoryMark{});
  }
  WriteCliChannelFile(context, saved, read.held, marks, model);
  if (!context.quiet) {
    ReportStream(context, CliWritePath(saved))
        << "Saved " << ChosenMemoriesText(chosen) << " to " << saved << ".\n";
  }
}

}  // namespace chanbox
