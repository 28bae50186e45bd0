#include "cli/cli_transfer.h"

#include <algorithm>
#include <sstream>

#include "base/sentence_text.h"
#include "cli/cli_progress.h"
#include "messages/channel_text.h"
#include "messages/transfer_text.h"

namespace chanbox {
namespace {

std::string Times(int count) { return std::to_string(count) + (count == 1 ? " time" : " times"); }

// The progress bar or lines on standard error; nothing else of a transfer is told as it runs:
// what went wrong is said once it has ended.
class CliProgress : public TransferObserver {
 public:
  explicit CliProgress(ProgressReporter& progress) : progress_(progress) {}
  void ChannelFinished(int channel, Frequency frequency) override {
    progress_.Update(channel, frequency);
  }
  // The total given to the reporter spans the whole range, so a memory left alone is reported as
  // well, told apart by the extra argument.
  void ChannelLeftAlone(int channel, Frequency frequency) override {
    progress_.Update(channel, frequency, true);
  }

 private:
  ProgressReporter& progress_;
};

// "The port failed 2 times and was reopened; each memory it hit was done again in full."
std::string RecoveryNote(int recoveries, const std::string& phase) {
  // With 2 recoveries and the phase "reading", this starts "While reading, the port failed 2
  // times".
  return std::string(phase.empty() ? "The port" : "While " + phase + ", the port") + " failed " +
         Times(recoveries) + " and was reopened; each memory it hit was done again in full.";
}

CliTransfer RunCountedTransfer(Receiver& receiver, CliContext& context, int total,
                               const std::function<TransferOutcome()>& transfer,
                               const std::string& phase) {
  std::ostringstream unshown;  // --quiet: the progress goes nowhere
  std::ostream& shown = context.progress != nullptr ? *context.progress : context.err;
  ProgressReporter progress(context.quiet ? unshown : shown, context.err_is_terminal, context.clock,
                            total, phase, context.progress_columns);
  CliProgress observer(progress);
  Receiver::ObserverScope observing(receiver, observer);
  CliTransfer done{transfer(), ""};
  const TransferOutcome& outcome = done.outcome;
  if (outcome.aborted()) {
    done.advice = CliLinkAdvice(receiver, context, *outcome.aborted(), outcome.receiver_silent());
    if (outcome.receiver_silent()) done.speed_origin = context.speed_origin;
  }
  progress.Finish();
  // Recoveries of a transfer that did not come through are among its problems instead.
  if (outcome.AllExact() && outcome.recoveries() > 0 && !context.quiet) {
    context.err << "chanbox: " << RecoveryNote(outcome.recoveries(), phase) << "\n";
  }
  return done;
}

}  // namespace

CliTransfer RunCliTransfer(Receiver& receiver, CliContext& context, int first, int last,
                           const std::function<TransferOutcome()>& transfer,
                           const std::string& phase) {
  return RunCountedTransfer(receiver, context, last - first + 1, transfer, phase);
}

CliTransfer RunCliTransferOver(Receiver& receiver, CliContext& context, const MemoryChoice& chosen,
                               const std::function<TransferOutcome()>& transfer,
                               const std::string& phase) {
  return RunCountedTransfer(receiver, context, chosen.Count(), transfer, phase);
}

std::vector<std::string> TransferProblems(const CliTransfer& transfer) {
  const TransferOutcome& outcome = transfer.outcome;
  std::vector<std::string> problems;
  if (outcome.aborted()) {
    // Memory 0 is a memory on some models: no number stands for "none".
    const std::optional<int> failed = outcome.FailedChannel();
    problems.push_back((failed ? "Stopped at memory " + std::to_string(*failed) : "Stopped") +
                       ": " + std::string(WithoutFinalStops(*outcome.aborted())) + ".");
  }
  if (!transfer.advice.empty()) problems.push_back(transfer.advice);
  if (!transfer.speed_origin.empty()) problems.push_back(transfer.speed_origin);
  std::vector<ChannelRun> faults = outcome.Faults();
  std::erase_if(faults, [](const ChannelRun& run) { return run.fate == ChannelFate::kModeNotSet; });
  const bool read = outcome.direction() == TransferOutcome::Direction::kRead;
  if (!faults.empty()) {
    const bool one = faults.size() == 1 && faults.front().first == faults.front().last;
    problems.push_back(std::string(one ? "Memory" : "Memories") +
                       (read ? " not read: " : " not written: ") + FaultList(faults) + ".");
  }
  if (outcome.Count(ChannelFate::kRefused) > 0) {
    problems.push_back("Refused: the receiver answered NG to a command for that memory.");
  }
  if (const std::vector<int> modeless = outcome.With(ChannelFate::kModeNotSet); !modeless.empty()) {
    const bool one = modeless.size() == 1;
    problems.push_back(
        std::string(one ? "Written without its mode: " : "Written without their mode: ") +
        MemoriesText(modeless) +
        (one ? " (the receiver cannot be set to the mode the file gives it, so it "
               "has the receiver's own)."
             : " (the receiver cannot be set to the mode the file gives them, so "
               "they have the receiver's own)."));
  }
  // The reopenings that ended in a silent receiver were tries to reach it, said above as
  // such: only the port failures before them were recovered.
  const int recovered = outcome.receiver_silent()
                            ? std::max(0, outcome.recoveries() - kMaxConsecutiveRecoveries)
                            : outcome.recoveries();
  if (recovered > 0) {
    problems.push_back("The port failed " + Times(recovered) + " and was reopened.");
  }
  return problems;
}

}  // namespace chanbox
