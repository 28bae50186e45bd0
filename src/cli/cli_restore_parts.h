#pragma once
// The parts of restore beside its plan and question: what --changed and --memories add (the
// read before the question, what the question and the summary say of the memories left alone
// for them, the backup of what was read) and the read-back of --verify (cli_restore_verify.cpp).

#include <optional>
#include <string>

#include "channels/channel_buffer.h"
#include "channels/memory_choice.h"
#include "channels/transfer_outcome.h"
#include "channels/write_plan.h"
#include "cli/cli_session.h"
#include "cli/cli_transfer.h"
#include "radio/receiver.h"

namespace chanbox {

/// What restore --changed read of the receiver before its question.
struct RestoreRead {
  MemoryChoice read;  // the memories read
  ChannelBuffer held;
  CliTransfer transfer;
};
/// The memories the plan programs or clears read into a buffer, before the question; with a
/// backup asked for (`backup_asked`), every chosen memory, so that the backup is whole. Nullopt,
/// after saying why, when the read did not come through (the link gave up, the operator stopped
/// it) or, with a backup asked for, when a memory could not be read: nothing is sent then.
/// Otherwise the memories that could not be read are named; their plan is kept, as nothing says
/// what they hold.
std::optional<RestoreRead> ReadBeforeRestore(Receiver& receiver, CliContext& context,
                                             const WritePlan& plan, const MemoryChoice& chosen,
                                             bool backup_asked);

/// The lines the question starts with: which memories --memories leaves out, and what --changed
/// read (`held`, null for a plain restore) and how many of the memories differ ("Read 10000
/// memories of the receiver on /dev/ttyUSB0: 14 of them differ from FILE, 9986 already hold
/// what it says."). Empty for a plain restore of every memory.
std::string NarrowedRestoreLines(const WritePlan& plan, const MemoryChoice& chosen,
                                 const RestoreRead* held, const std::string& path,
                                 const std::string& device);

/// After what the write did: the memories it left as they were because they held it already.
void SayAlreadyHeld(CliContext& context, const WritePlan& plan, const std::string& path);

/// restore --changed that found every memory holding what the file says: nothing was sent.
void SayNothingToWrite(CliContext& context, const std::string& path);

/// --backup SAVED for restore --changed: what the read before the question found, the memories
/// it did not read marked so (in a frequency file). Throws Failure when the file cannot be
/// written, before anything is sent.
void SaveReadBackup(CliContext& context, const std::string& saved, const RestoreRead& read,
                    const MemoryChoice& chosen, const ReceiverDescription& model);

/// Why --verify read nothing back after a write that did not come through, as a sentence.
std::string VerifySkipped(const TransferOutcome& write);
/// Reads the memories `back` (every one of a plain restore, those written by --changed) and
/// compares those `write` wrote with what `written` and the plan sent, naming each that differs on
/// standard error; true when all of them hold what was sent and the read-back was complete.
bool Verified(Receiver& receiver, CliContext& context, const std::string& path,
              const ChannelBuffer& written, const WritePlan& plan, const TransferOutcome& write,
              const MemoryChoice& back);

}  // namespace chanbox
