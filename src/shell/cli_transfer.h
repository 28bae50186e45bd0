#pragma once
// One transfer run for a command-line tool: progress on standard error, and what went wrong,
// so that the tool can say it and end with a non-zero status.

#include <functional>
#include <string>
#include <vector>

#include "channels/transfer_outcome.h"
#include "shell/cli_session.h"

namespace chanbox {

/// Runs `transfer` (RetrieveChannels or WriteChannels over first..last) with a progress
/// reporter fed by the state's progress callback, and returns what it did to each channel.
TransferOutcome RunCliTransfer(ProgramState& state, CliContext& context, int first, int last,
                               const std::function<TransferOutcome()>& transfer);

/// One sentence per thing that went wrong, for the operator; empty when every channel is
/// exact. The channels not done are named with why.
std::vector<std::string> TransferProblems(const TransferOutcome& outcome);
/// What recovered port errors did, when there were any: every memory they hit was done again.
std::string RecoveryNote(const TransferOutcome& outcome);

/// "1-2, 5": consecutive channels as a range.
std::string ChannelList(const std::vector<int>& channels);

}  // namespace chanbox
