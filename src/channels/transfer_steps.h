#pragma once
// What the two transfers share: the space-bar poll, the progress line, one acknowledged
// exchange, and the end of a transfer whose receiver stopped answering.

#include <string>
#include <string_view>

#include "channels/transfer_outcome.h"
#include "radio/civ_frame.h"
#include "radio/port_recovery.h"
#include "shell/program_state.h"

namespace chanbox {

inline constexpr const char* kAbortHint = "(Press <SPACE> to abort)";
inline constexpr int kTitleRow = 5;
inline constexpr int kProgressRow = 7;
inline constexpr int kProgressColumn = 29;
inline constexpr int kAbortHintRow = 9;

/// "Memory:##  ###.####Mhz" for a channel and its frequency.
std::string ProgressLine(int channel, float frequency);
/// Prints the progress line at row 7, column 29, ends the line and makes it visible at once.
void ShowProgress(ProgramState& state, int channel, float frequency);
/// Looks at the keyboard once without waiting; true when the key waiting is the space bar.
/// Any other key is consumed and ignored.
bool SpaceBarPressed(ProgramState& state);
/// ReadReply, counting an NG answer for the transfer's report (its screen is ReadReply's).
Verdict ReadCountedReply(ProgramState& state);
/// Counts an NG that came in place of a data frame.
void CountRefusal(ProgramState& state);
/// One acknowledged exchange: the frame, its echo, the receiver's OK/NG. False on NG. A port
/// error goes to the caller (the channel is then done again).
bool Acknowledged(ProgramState& state, uint8_t command, const Bytes& data);
/// Ends a transfer that the link gave up on at `channel`: the outcome and the report say why,
/// and the operator is told what is kept.
void EndAbortedTransfer(ProgramState& state, TransferOutcome& outcome,
                        const TransferAborted& aborted, int channel, std::string_view what_is_kept);
/// Keeps what the transfer did in state.last_transfer for the callers that look there.
void KeepReport(ProgramState& state, const TransferOutcome& outcome);

}  // namespace chanbox
