#pragma once
// What the two transfers share: the space-bar poll, the progress line and the end of a transfer
// whose receiver stopped answering.

#include <functional>
#include <string>
#include <string_view>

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
void ReadCountedReply(ProgramState& state);
/// One acknowledged exchange: the frame under the resend rule, its echo, the receiver's OK/NG.
/// True when it came through without a port error.
bool AcknowledgedExchange(ProgramState& state, TransferLink& link, uint8_t command,
                          const Bytes& data);
/// One exchange: the frame under the resend rule, its echo, then `read_answer` for what the
/// receiver sends back. True when it came through without a port error.
bool DataExchange(ProgramState& state, TransferLink& link, uint8_t command, const Bytes& data,
                  const std::function<void()>& read_answer);
/// Ends a transfer that the link gave up on at `channel`: the report says why, the last
/// `unanswered` channels do not count as done, and the operator is told what is kept.
void EndAbortedTransfer(ProgramState& state, const TransferLink& link,
                        const TransferAborted& aborted, int channel, int unanswered,
                        std::string_view what_is_kept);

}  // namespace chanbox
