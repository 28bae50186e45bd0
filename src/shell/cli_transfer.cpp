#include "shell/cli_transfer.h"

#include "shell/cli_progress.h"

namespace chanbox {

bool CliTransferResult::Complete() const {
  return !report.aborted && !report.stopped_by_operator && report.channels_done == Expected() &&
         report.ng_answers == 0 && report.recoveries == 0;
}

CliTransferResult RunCliTransfer(ProgramState& state, CliContext& context, int first, int last,
                                 const std::function<void()>& transfer) {
  CliTransferResult result;
  result.first = first;
  result.last = last;
  ProgressReporter progress(context.err, context.err_is_terminal, context.clock, result.Expected());
  int ng_seen = 0;
  state.on_transfer_progress = [&](int channel, float frequency) {
    if (state.last_transfer.ng_answers > ng_seen) {
      ng_seen = state.last_transfer.ng_answers;
      result.ng_channels.push_back(channel);
    }
    progress.Update(channel, frequency);
  };
  transfer();
  state.on_transfer_progress = nullptr;
  progress.Finish();
  result.report = state.last_transfer;
  if (result.report.ng_answers > ng_seen) result.ng_channels.push_back(result.StoppedAt());
  return result;
}

std::vector<std::string> TransferProblems(const CliTransferResult& result) {
  const TransferReport& report = result.report;
  std::vector<std::string> problems;
  if (report.aborted) {
    std::string reason = *report.aborted;
    while (!reason.empty() && reason.back() == '.') reason.pop_back();
    problems.push_back("Stopped at memory " + std::to_string(result.StoppedAt()) + ": " + reason +
                       ".");
  } else if (report.stopped_by_operator) {
    problems.push_back("Stopped at memory " + std::to_string(result.StoppedAt()) + ".");
  } else if (report.channels_done < result.Expected()) {
    problems.push_back("Only " + std::to_string(report.channels_done) + " of " +
                       std::to_string(result.Expected()) + " memories were done.");
  }
  if (!report.advice.empty()) problems.push_back(report.advice);
  if (report.ng_answers > 0) {
    problems.push_back("The receiver refused " + std::to_string(report.ng_answers) +
                       (report.ng_answers == 1 ? " command" : " commands") + " (NG) during " +
                       (result.ng_channels.size() == 1 ? "memory " : "memories ") +
                       ChannelList(result.ng_channels) + ".");
  }
  if (report.recoveries > 0) {
    problems.push_back("The port failed " + std::to_string(report.recoveries) +
                       (report.recoveries == 1 ? " time" : " times") +
                       " and was reopened; a frame or an answer may have been lost.");
  }
  return problems;
}

std::string ChannelList(const std::vector<int>& channels) {
  std::string list;
  for (int channel : channels) {
    if (!list.empty()) list += ", ";
    list += std::to_string(channel);
  }
  return list;
}

}  // namespace chanbox
