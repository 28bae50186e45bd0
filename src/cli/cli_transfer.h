#pragma once
// One transfer run for a command-line tool: progress on standard error, and what went wrong,
// so that the tool can say it and end with a non-zero status.

#include <functional>
#include <string>
#include <vector>

#include "channels/memory_choice.h"
#include "channels/transfer_outcome.h"
#include "cli/cli_session.h"
#include "radio/receiver.h"

namespace chanbox {

/// What a command's transfer did, and what the program found out when the link gave up (a
/// speed that answers, the ports there are).
struct CliTransfer {
  TransferOutcome outcome;
  std::string advice;
  /// Where the speed that went unanswered came from, when a file of the working directory gave
  /// it (the context's speed_origin); empty otherwise.
  std::string speed_origin = "";
};

/// Runs `transfer` (RetrieveChannels or WriteChannels over first..last on the receiver) with the
/// progress on standard error. `phase` names the transfer in the progress and in what is said
/// of it when a command runs more than one. A transfer that comes through with port errors
/// recovered says so once, on standard error, unless --quiet.
CliTransfer RunCliTransfer(Receiver& receiver, CliContext& context, int first, int last,
                           const std::function<TransferOutcome()>& transfer,
                           const std::string& phase = "");

/// The same for a transfer over the chosen memories alone (RetrieveChannels with a
/// MemoryChoice): the progress counts those.
CliTransfer RunCliTransferOver(Receiver& receiver, CliContext& context, const MemoryChoice& chosen,
                               const std::function<TransferOutcome()>& transfer,
                               const std::string& phase = "");

/// One sentence per thing that went wrong, for the operator; empty when every channel is
/// exact. The channels not done are named with why.
std::vector<std::string> TransferProblems(const CliTransfer& transfer);

}  // namespace chanbox
