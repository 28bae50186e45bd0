#pragma once
// A write narrowed to part of the receiver: to the memories the operator chose, and to those
// whose memory does not already hold what the write would put there (restore --changed), so
// that a file of 10 000 memories with 50 edits costs the reads and 50 writes.

#include "channels/channel_buffer.h"
#include "channels/memory_choice.h"
#include "channels/transfer_outcome.h"
#include "channels/write_plan.h"

namespace chanbox {

/// The plan with every memory outside `chosen` left alone (MemoryPlan::kNotChosen).
WritePlan PlanWithin(WritePlan plan, const MemoryChoice& chosen);

/// The plan with every memory to be programmed or cleared that the receiver already holds as
/// the write would leave it left alone (MemoryPlan::kHeld). `file` is the buffer the plan
/// writes, `held` the receiver's memories as the read `read` left them; a memory `read` did
/// not read exactly is compared with nothing and keeps its plan. A memory is held when:
/// - to be cleared: it is blank;
/// - to be programmed, on a model that writes a whole record: it holds byte for byte the record
///   the write would send (RecordToWrite), so that a tone or an attenuator the file changes is a
///   difference too; a channel whose record cannot be written keeps its plan, for the write to
///   name why;
/// - to be programmed, on any other model: its read-back after the write would show no
///   difference (DifferencesAfterWrite: the frequency the same at the receiver, the mode where
///   the write sets one, the filter where the file gives one).
WritePlan PlanChanged(WritePlan plan, const ChannelBuffer& file, const ChannelBuffer& held,
                      const TransferOutcome& read);

}  // namespace chanbox
