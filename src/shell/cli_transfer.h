#pragma once
// One transfer run for a command-line tool: progress on standard error, and what went wrong,
// so that the tool can say it and end with a non-zero status.

#include <functional>
#include <string>
#include <vector>

#include "shell/cli_session.h"

namespace chanbox {

struct CliTransferResult {
  int first = 0;
  int last = 0;
  TransferReport report;
  std::vector<int> ng_channels;  // memories during which the receiver answered NG

  int Expected() const { return last - first + 1; }
  /// Every channel done, no NG answer, no port error.
  bool Complete() const;
  /// The channel the transfer stopped at, when it stopped early.
  int StoppedAt() const { return first + report.channels_done; }
};

/// Runs `transfer` (RetrieveChannels or WriteChannels over first..last) with a progress
/// reporter fed by the state's progress callback.
CliTransferResult RunCliTransfer(ProgramState& state, CliContext& context, int first, int last,
                                 const std::function<void()>& transfer);

/// One sentence per thing that went wrong, for the operator; empty when Complete().
std::vector<std::string> TransferProblems(const CliTransferResult& result);

/// "1, 2, 5" .
std::string ChannelList(const std::vector<int>& channels);

}  // namespace chanbox
