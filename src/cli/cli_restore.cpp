#include "channels/changed_plan.h"
#include "channels/transfers.h"
#include "channels/write_plan.h"
#include "channels/written_check.h"
#include "cli/cli_channel_files.h"
#include "cli/cli_commands.h"
#include "cli/cli_memory_range.h"
#include "cli/cli_record_files.h"
#include "cli/cli_restore_parts.h"
#include "cli/cli_table.h"
#include "cli/cli_transfer.h"
#include "freqfile/freq_file_format.h"
#include "messages/channel_text.h"
#include "messages/holding_notes.h"
#include "messages/transfer_text.h"

namespace chanbox {
namespace {

std::string Memories(size_t count) { return CountOf(count, "memory", "memories"); }

// A model's limit as exactly as it is: "25", "1000", "0.1", "999.9999".
std::string LimitText(Frequency frequency) { return frequency.ExactMHzText(0); }

// "as it is" for one memory, "as they are" for more; "as it was", "as they were" in the past.
std::string AsTheyStand(size_t count, bool past) {
  if (count == 1) return past ? "as it was" : "as it is";
  return past ? "as they were" : "as they are";
}

// "44 (1296.2000 MHz), 45 (1297.5000 MHz)".
std::string ChannelsWithFrequencies(const ChannelBuffer& buffer, const std::vector<int>& channels) {
  std::string list;
  for (int channel : channels) {
    if (!list.empty()) list += ", ";
    list += std::to_string(channel) + " (" + FrequencyText(buffer[channel].frequency) + " MHz)";
  }
  return list;
}

// The channels of a plan that are in use in the buffer and that the write did as planned: a
// memory the receiver refused to clear was not cleared, whatever the plan said.
std::vector<int> InUseAndDone(const ChannelBuffer& buffer, const std::vector<int>& channels,
                              const TransferOutcome& outcome, ChannelFate done) {
  std::vector<int> in_use;
  for (int channel : channels) {
    if (buffer[channel].InUse() && outcome.FateOf(channel) == done) in_use.push_back(channel);
  }
  return in_use;
}

// What the plan leaves alone and why, and the modes it cannot set, one sentence a line: said
// before the question, so that nothing is a surprise afterwards.
std::string LeftAloneLines(const WritePlan& plan, const ChannelBuffer& buffer,
                           const ReceiverDescription& model) {
  std::string lines;
  const std::vector<int> unsettable = plan.With(MemoryPlan::kUnsettable);
  if (!unsettable.empty()) {
    lines += "Left " + AsTheyStand(unsettable.size(), false) +
             ", as CI-V cannot set frequencies above " + LimitText(model.HighestSettable()) +
             " MHz: " + ChannelsWithFrequencies(buffer, unsettable) + ".\n";
  }
  const std::vector<int> no_clear = plan.With(MemoryPlan::kNoClear);
  if (!no_clear.empty()) {
    lines += "Left " + AsTheyStand(no_clear.size(), false) + ", empty in the file, as the " +
             std::string(model.name) + " cannot clear a memory: " + ChannelList(no_clear) + ".\n";
  }
  const std::vector<int> unread = plan.With(MemoryPlan::kUnread);
  if (!unread.empty()) {
    lines += "Left " + AsTheyStand(unread.size(), false) + ", as the file says " +
             (unread.size() == 1 ? "it was" : "they were") +
             " not read when it was saved: " + ChannelList(unread) + ".\n";
  }
  for (int channel : plan.unsettable_modes()) {
    const ModeCode mode = buffer[channel].mode;
    const FilterCode filter = buffer[channel].filter;
    lines += "Memory " + std::to_string(channel) +
             (mode == kModeNone ? std::string(" has no mode")
                                : " has the mode " + ModeName(mode, model)) +
             (mode != kModeNone && filter != kFilterNone ? " with filter " + std::to_string(filter)
                                                         : std::string()) +
             ", which the receiver cannot be set to: it gets its frequency and keeps the "
             "receiver's mode.\n";
  }
  return lines;
}

// What the restore is about to do, for the question: what is programmed, what is cleared or
// left as it is, and the backup made first, after the lines `before` (NarrowedRestoreLines).
std::string RestoreQuestion(const CliRequest& request, const std::string& path,
                            const ChannelBuffer& buffer, const WritePlan& plan,
                            const Receiver& receiver, const std::string& before) {
  const size_t programmed = plan.With(MemoryPlan::kProgram).size();
  const size_t cleared = plan.With(MemoryPlan::kClear).size();
  const size_t memories = static_cast<size_t>(plan.numbers().Count());
  const size_t left = memories - programmed - cleared;
  const std::string& device = receiver.device();
  std::string question = before;
  if (request.safety_backup) {
    question += "First the receiver's memories are saved to " + *request.safety_backup + ".\n";
  }
  if (request.only_listed) {
    question += "This will program " + Memories(programmed) + " of the receiver on " + device +
                " from " + path + " and leave the other " + std::to_string(left) + " " +
                AsTheyStand(left, false) + ".\n";
  } else if (left == 0) {
    question += "This will overwrite all " + std::to_string(memories) +
                " memory channels of the receiver on " + device + ".\n" + path + ": " +
                Memories(programmed) + " to be programmed, " + std::to_string(cleared) +
                " to be cleared.\n";
  } else {
    question += "This will overwrite " + std::to_string(programmed + cleared) + " of the " +
                std::to_string(memories) + " memory channels of the receiver on " + device + ".\n" +
                path + ": " + Memories(programmed) + " to be programmed, " +
                std::to_string(cleared) + " to be cleared, " + std::to_string(left) + " left " +
                AsTheyStand(left, false) + ".\n";
  }
  question += LeftAloneLines(plan, buffer, receiver.model());
  return question + "Are you sure this is what you want to do? [y/N] ";
}

// True when --yes was given or the operator answers yes; otherwise says why nothing is sent.
// With --yes, what the plan leaves alone is still said.
bool Confirmed(const CliRequest& request, CliContext& context, const std::string& path,
               const ChannelBuffer& buffer, const WritePlan& plan, const Receiver& receiver,
               const std::string& before) {
  if (request.yes) {
    if (!context.quiet) context.err << before << LeftAloneLines(plan, buffer, receiver.model());
    return true;
  }
  std::string why;
  std::optional<bool> answer =
      context.confirm
          ? context.confirm(RestoreQuestion(request, path, buffer, plan, receiver, before), why)
          : std::optional<bool>();
  if (!answer) {
    context.err << "chanbox: restore asks for a confirmation on the terminal, and there is none"
                << (why.empty() ? "" : " (" + why + ")")
                << "; give --yes to restore without asking.\n";
    return false;
  }
  if (!*answer) context.err << "chanbox: nothing was sent to the receiver.\n";
  return *answer;
}

// True, after saying why, when the file is no frequency file as chanbox wrote it: a line is no
// channel (a binary or CSV file, a frequency that is not wholly a number), or reading stopped
// before line 99 and the memories after it would be cleared.
bool RefuseUnreadableFile(CliContext& context, const std::string& path,
                          const FrequencyFileReading& reading) {
  bool stopped_early = reading.stop && reading.stop->line <= reading.buffer.last();
  if (reading.not_channels.empty() && !stopped_early) return false;
  context.err << "chanbox: " << path << " is not a frequency file as chanbox reads it (see the "
              << "lines above), so nothing was sent to the receiver; give --force to restore "
                 "it all the same.\n";
  return true;
}

// True, after saying why, when the file holds no channel for the model's memories: an empty
// file, empty standard input, blank lines or scan edges alone are no order to clear every
// memory.
bool RefuseEmptyInput(CliContext& context, const std::string& path, const ChannelBuffer& buffer,
                      const ReceiverDescription& model) {
  for (int n = model.memories.first; n <= model.memories.last; ++n) {
    if (buffer.Has(n) && buffer[n].InUse()) return false;
  }
  const std::string name = path == kStandardStream ? "standard input" : path;
  if (!model.has_memory_clear) {  // nothing to clear: a restore of it would change nothing
    context.err << "chanbox: " << name << " holds no channel in use, and the " << model.name
                << " cannot clear a memory, so restoring it would change nothing; nothing was "
                   "sent to the receiver.\n";
    return true;
  }
  context.err << "chanbox: " << name
              << " holds no channel in use, so restoring it would only clear memories; nothing "
                 "was sent to the receiver. Give --force to clear them all the same.\n";
  return true;
}

// A safety backup's file is checked before anything is read or sent: a restore that cannot
// keep its copy does not start, and the copy never goes over the file being restored.
bool RefuseSafetyBackupFile(CliContext& context, const CliRequest& request, const std::string& path,
                            const ReceiverDescription& model) {
  if (!request.safety_backup) return false;
  const std::string& saved = *request.safety_backup;
  // "-" is a name too: standard input sent from the file, or standard output sent to it.
  if (saved == path || context.files.SameFile(CliReadPath(path), CliWritePath(saved))) {
    context.err << "chanbox: --backup " << saved << " names the file being restored, which the "
                << "backup would replace; nothing was read from or sent to the receiver.\n";
    return true;
  }
  if (std::optional<std::string> why = context.files.WhyNotWritable(CliWritePath(saved))) {
    context.err << "chanbox: cannot write " << saved << ": " << *why
                << "; nothing was read from or sent to the receiver.\n";
    return true;
  }
  return RefuseFrequencyFileName(context, saved, model,
                                 "nothing was read from or sent to the receiver");
}

// What the model cannot hold of the file that the plan does not say in the question: memory
// numbers it has not, and scan edges, which a restore leaves as they are. Said before the
// question, by the file's lines.
void SayWhatIsNotWritten(CliContext& context, const std::string& path,
                         const FrequencyFileReading& reading, const ReceiverDescription& model) {
  SayLineNotes(context, path, HoldingNotes(reading, {}, model, {false, false, true}),
               LineNoteKind::kWarning);
  if (!model.scan_edges) return;
  std::vector<int> edges;
  for (int n = model.scan_edges->first; n <= model.scan_edges->last; ++n) {
    if (reading.buffer.Has(n) && reading.buffer[n].InUse()) edges.push_back(n);
  }
  if (edges.empty()) return;
  SayWarning(context, path + " holds scan " + (edges.size() == 1 ? "edge " : "edges ") +
                          ChannelList(edges) + ", which restore leaves as " +
                          (edges.size() == 1 ? "it is" : "they are") +
                          ": it writes the memories only.");
}

// What the write did, on standard output.
void SayWritten(CliContext& context, const CliRequest& request, const std::string& path,
                const ChannelBuffer& buffer, const WritePlan& plan, const TransferOutcome& outcome,
                const ReceiverDescription& model) {
  if (context.quiet) return;
  std::vector<int> programmed;
  std::vector<int> cleared;
  for (int n : outcome.With(ChannelFate::kExact)) {
    (plan.Of(n) == MemoryPlan::kProgram ? programmed : cleared).push_back(n);
  }
  const std::vector<int> left = outcome.With(ChannelFate::kLeftAlone);
  context.out << "Programmed " << Memories(programmed.size());
  if (request.only_listed) {
    context.out << " from " << path << " and left the other " << left.size() << " "
                << AsTheyStand(left.size(), true) << ".\n";
  } else {
    // A model without memory clear clears nothing, and is not told of clearing "0".
    if (model.has_memory_clear) context.out << " and cleared " << cleared.size();
    context.out << " from " << path;
    if (!left.empty())
      context.out << "; left " << left.size() << " " << AsTheyStand(left.size(), true);
    context.out << ".\n";
  }
  const std::vector<int> unsettable =
      InUseAndDone(buffer, plan.With(MemoryPlan::kUnsettable), outcome, ChannelFate::kLeftAlone);
  if (!unsettable.empty()) {
    const bool one = unsettable.size() == 1;
    context.out << "Left " << AsTheyStand(unsettable.size(), true) << " because CI-V cannot set "
                << (one ? "it" : "them") << ": " << ChannelsWithFrequencies(buffer, unsettable)
                << ".\n";
  }
  const std::vector<int> below =
      request.only_listed
          ? InUseAndDone(buffer, plan.With(MemoryPlan::kNotListed), outcome,
                         ChannelFate::kLeftAlone)
          : InUseAndDone(buffer, plan.With(MemoryPlan::kClear), outcome, ChannelFate::kExact);
  if (!below.empty()) {
    const bool one = below.size() == 1;
    context.out << (request.only_listed ? "Left " + AsTheyStand(below.size(), true)
                                        : std::string("Cleared"))
                << " because " << (one ? "its" : "their") << " frequency is below "
                << LimitText(model.LowestSettable())
                << " MHz: " << ChannelsWithFrequencies(buffer, below) << ".\n";
  }
}

}  // namespace

int RunRestore(const CliRequest& request, CliContext& context) {
  return RunRestore(request, context, RequestedModel(request));
}

int RunRestore(const CliRequest& request, CliContext& context, const ReceiverDescription& model) {
  const std::string& path = request.files.at(0);
  const std::optional<MemoryChoice> chosen = CliMemoryChoice(request, context, model);
  if (!chosen) return kCliUsageError;
  if (RefuseFrequencyFileName(context, path, model, "nothing was sent to the receiver") ||
      RefuseSafetyBackupFile(context, request, path, model)) {
    return kCliFailure;
  }
  std::optional<FrequencyFileReading> reading =
      ReadCliChannelFile(context, path, CliReaderFor(request, model));
  if (!reading) return kCliFailure;
  if (!request.force && (RefuseUnreadableFile(context, path, *reading) ||
                         RefuseEmptyInput(context, path, reading->buffer, model))) {
    return kCliFailure;
  }
  SayWhatIsNotWritten(context, path, *reading, model);

  const ChannelBuffer& buffer = reading->buffer;
  Receiver receiver(context.port, context.clock, model);
  // A line that is no channel is refused above; with --force it is sent as the tolerant
  // reader takes it, as the operator asked.
  WritePlan plan = PlanWithin(
      PlanWrite(buffer, receiver.model(),
                request.only_listed ? WriteScope::kOnlyListed : WriteScope::kEveryChannel,
                MemoryMarks::Unread(buffer.numbers(), reading->marks.With(MarkKind::kUnread))),
      *chosen);
  SayDefaultRecords(context, path, buffer, plan, model);
  if (RefuseChangedNames(context, request, path, buffer, reading->channel_lines, plan, model)) {
    return kCliFailure;
  }
  if (!OpenCliReceiver(receiver, request, context)) {
    return kCliFailure;
  }
  // --changed: the question comes after the reads, with what they found.
  std::optional<RestoreRead> held;
  if (request.changed) {
    held = ReadBeforeRestore(receiver, context, plan, *chosen, request.safety_backup.has_value());
    if (!held) {
      receiver.Close();
      return kCliFailure;
    }
    plan = PlanChanged(std::move(plan), buffer, held->held, held->transfer.outcome);
  }
  const std::string before =
      NarrowedRestoreLines(plan, *chosen, held ? &*held : nullptr, path, receiver.device());
  if (held && plan.Empty()) {
    if (!context.quiet) context.err << before << LeftAloneLines(plan, buffer, receiver.model());
    if (request.safety_backup)
      SaveReadBackup(context, *request.safety_backup, *held, *chosen, model);
    receiver.Close();
    SayNothingToWrite(context, path);
    return kCliSuccess;
  }
  if (!Confirmed(request, context, path, buffer, plan, receiver, before) ||
      (request.safety_backup && !held &&
       !SaveSafetyBackup(receiver, context, *request.safety_backup))) {
    receiver.Close();
    return kCliFailure;
  }
  if (request.safety_backup && held)
    SaveReadBackup(context, *request.safety_backup, *held, *chosen, model);

  const MemoryNumbers span = chosen->span();
  const CliTransfer transfer = RunCliTransfer(
      receiver, context, span.first, span.last,
      [&] { return WriteChannels(receiver, buffer, plan, span.first, span.last); },
      request.verify || request.changed ? "writing" : "");
  const TransferOutcome& outcome = transfer.outcome;
  SayWritten(context, request, path, buffer, plan, outcome, receiver.model());
  SayAlreadyHeld(context, plan, path);
  if (!outcome.AllExact()) {
    receiver.Close();
    context.err << "chanbox: the restore to " << receiver.device() << " is not complete.\n";
    for (const std::string& problem : TransferProblems(transfer)) {
      context.err << "chanbox: " << problem << "\n";
    }
    context.err << "chanbox: the memories not written may still hold what they held before.\n";
    if (request.verify) context.err << "chanbox: " << VerifySkipped(outcome) << "\n";
    return kCliFailure;
  }
  // --changed reads back what it wrote; a plain restore every memory it was given.
  const MemoryChoice back = request.changed ? MemoryChoice::Of(receiver.model().memories,
                                                               outcome.With(ChannelFate::kExact))
                                            : *chosen;
  const bool verified =
      !request.verify || Verified(receiver, context, path, buffer, plan, outcome, back);
  receiver.Close();
  return verified ? kCliSuccess : kCliFailure;
}

}  // namespace chanbox
