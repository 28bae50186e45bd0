#pragma once
// The page the menu shows after a transfer that left memories not read or not written.

#include <string>
#include <vector>

#include "channels/transfer_outcome.h"
#include "shell/program_state.h"

namespace chanbox {

/// The entries of the page, "5-99 not reached", at most `room` of them: when there are more,
/// the last says how many runs are left out.
std::vector<std::string> OutcomeEntries(const TransferOutcome& outcome, size_t room);
/// When some channel of the transfer is not exact for a reason other than the operator's stop:
/// one page listing those channels and why, then a key. Otherwise nothing at all.
void ShowTransferOutcome(ProgramState& state, const TransferOutcome& outcome);

}  // namespace chanbox
