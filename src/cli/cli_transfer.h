#pragma once
// One transfer run for a command-line tool: progress on standard error, and what went wrong,
// so that the tool can say it and end with a non-zero status.

#include <functional>
#include <string>
#include <vector>

#include "channels/transfer_outcome.h"
#include "channels/transfers.h"
#include "cli/cli_session.h"

namespace chanbox {

/// Runs `transfer` (RetrieveChannels or WriteChannels over first..last) on the link with the
/// progress on standard error, and returns what it did to each channel; when the link gave
/// up, with what the program found out about it (a speed that answers, the ports there are).
/// `phase` names the transfer in the progress when a command runs more than one.
TransferOutcome RunCliTransfer(CivLink& link, CliContext& context, int first, int last,
                               const std::function<TransferOutcome(TransferLine)>& transfer,
                               const std::string& phase = "");

/// One sentence per thing that went wrong, for the operator; empty when every channel is
/// exact. The channels not done are named with why.
std::vector<std::string> TransferProblems(const TransferOutcome& outcome);
/// What recovered port errors did, when there were any: every memory they hit was done again.
std::string RecoveryNote(const TransferOutcome& outcome);

/// "1-2, 5": consecutive channels as a range.
std::string ChannelList(const std::vector<int>& channels);

}  // namespace chanbox
