#pragma once
// The page the menu shows after a transfer that left memories not read or not written.

#include <string>
#include <vector>

#include "channels/transfer_outcome.h"
#include "shell/program_state.h"

namespace chanbox {

/// The entries of the page, "5-99 not reached", then "44-45 left as it was" for the memories in
/// `left_alone`, at most `room` of them: when there are more, the last says how many runs are
/// left out.
std::vector<std::string> OutcomeEntries(const TransferOutcome& outcome,
                                        const std::vector<int>& left_alone, size_t room);
/// When some channel of the transfer is not exact for a reason other than the operator's stop,
/// or a write left memories alone that the operator is to hear of again (`left_alone`): one page
/// listing those channels and why, then a key. Otherwise nothing at all.
void ShowTransferOutcome(ProgramState& state, const TransferOutcome& outcome,
                         const std::vector<int>& left_alone = {});

}  // namespace chanbox
