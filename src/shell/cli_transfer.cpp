/*
 * Runs a transfer with progress reporting and turns its outcome into sentences for the operator.
 * The transfer reports each channel through a callback in the program state, which is set only
 * around the run. The text functions work from the finished outcome alone and print nothing
 * themselves.
 */
#include "shell/cli_transfer.h"

#include "shell/cli_progress.h"

namespace chanbox {
namespace {

std::string Times(int count) { return std::to_string(count) + (count == 1 ? " time" : " times"); }

}  // namespace

TransferOutcome RunCliTransfer(ProgramState& state, CliContext& context, int first, int last,
                               const std::function<TransferOutcome()>& transfer) {
  // Both ends count: 80 to 99 makes 20 channels.
  ProgressReporter progress(context.err, context.err_is_terminal, context.clock, last - first + 1);
  state.on_transfer_progress = [&](int channel, float frequency) {
    progress.Update(channel, frequency);
  };
  TransferOutcome outcome = transfer();
  // The callback holds a reference to the local `progress`, so it must be gone before this
  // function returns.
  state.on_transfer_progress = nullptr;
  progress.Finish();
  return outcome;
}

std::vector<std::string> TransferProblems(const TransferOutcome& outcome) {
  std::vector<std::string> problems;
  if (outcome.aborted()) {
    std::string reason = *outcome.aborted();
    while (!reason.empty() && reason.back() == '.') reason.pop_back();
    const std::vector<int> failed = outcome.With(ChannelFate::kLineFailed);
    // The first channel with a line failure names the place; 0 stands in when no channel has that
    // fate.
    problems.push_back("Stopped at memory " + std::to_string(failed.empty() ? 0 : failed.front()) +
                       ": " + reason + ".");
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

// Ranges follow the order given, without sorting: 1, 2, 5 gives "1-2, 5", but 2, 1 gives "2, 1".
std::string ChannelList(const std::vector<int>& channels) {
  std::string list;
  for (size_t n = 0; n < channels.size(); ++n) {
    size_t end = n;
    while (end + 1 < channels.size() && channels[end + 1] == channels[end] + 1) ++end;
    if (!list.empty()) list += ", ";
    list += std::to_string(channels[n]);
    if (end > n) list += "-" + std::to_string(channels[end]);
    // Skips the channels already covered: for 1, 2, 5 the first pass sets n to 1, and the loop's
    // increment moves on to the 5.
    n = end;
  }
  return list;
}

}  // namespace chanbox
