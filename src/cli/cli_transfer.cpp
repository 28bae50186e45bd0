#include "cli/cli_transfer.h"

#include <sstream>

#include "base/sentence_text.h"
#include "cli/cli_progress.h"

namespace chanbox {
namespace {

std::string Times(int count) { return std::to_string(count) + (count == 1 ? " time" : " times"); }

// The progress bar or lines on standard error; nothing else of a transfer is told as it runs:
// what went wrong is said once it has ended.
class CliProgress : public TransferObserver {
 public:
  explicit CliProgress(ProgressReporter& progress) : progress_(progress) {}
  void ChannelFinished(int channel, float frequency) override {
    progress_.Update(channel, frequency);
  }

 private:
  ProgressReporter& progress_;
};

}  // namespace

TransferOutcome RunCliTransfer(CivLink& link, CliContext& context, int first, int last,
                               const std::function<TransferOutcome(TransferLine)>& transfer,
                               const std::string& phase) {
  std::ostringstream unshown;  // --quiet: the progress goes nowhere
  std::ostream& shown = context.progress != nullptr ? *context.progress : context.err;
  ProgressReporter progress(context.quiet ? unshown : shown, context.err_is_terminal, context.clock,
                            last - first + 1, phase);
  CliProgress observer(progress);
  TransferOutcome outcome = transfer(TransferLine{link, context.clock, observer});
  if (outcome.aborted()) {
    outcome.advice = CliLinkAdvice(link, context, *outcome.aborted(), outcome.receiver_silent());
  }
  progress.Finish();
  return outcome;
}

std::vector<std::string> TransferProblems(const TransferOutcome& outcome) {
  std::vector<std::string> problems;
  if (outcome.aborted()) {
    problems.push_back("Stopped at memory " + std::to_string(outcome.FailedChannel().value_or(0)) +
                       ": " + std::string(WithoutFinalStops(*outcome.aborted())) + ".");
  }
  if (!outcome.advice.empty()) problems.push_back(outcome.advice);
  const std::vector<ChannelRun> faults = outcome.Faults();
  const bool read = outcome.direction() == TransferOutcome::Direction::kRead;
  if (!faults.empty()) {
    problems.push_back(std::string(read ? "Memories not read: " : "Memories not written: ") +
                       FaultList(faults) + ".");
  }
  if (outcome.Count(ChannelFate::kRefused) > 0) {
    problems.push_back("Refused: the receiver answered NG to a command for that memory.");
  }
  if (outcome.recoveries > 0) {
    problems.push_back("The port failed " + Times(outcome.recoveries) + " and was reopened.");
  }
  return problems;
}

std::string RecoveryNote(const TransferOutcome& outcome) {
  if (outcome.recoveries == 0) return "";
  return "The port failed " + Times(outcome.recoveries) +
         " and was reopened; each memory it hit was done again in full.";
}

std::string ChannelList(const std::vector<int>& channels) {
  std::string list;
  for (size_t n = 0; n < channels.size(); ++n) {
    size_t end = n;
    while (end + 1 < channels.size() && channels[end + 1] == channels[end] + 1) ++end;
    if (!list.empty()) list += ", ";
    list += std::to_string(channels[n]);
    if (end > n) list += "-" + std::to_string(channels[end]);
    n = end;
  }
  return list;
}

}  // namespace chanbox
