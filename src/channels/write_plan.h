#pragma once
// What a write of the buffer does to each memory, decided before anything is sent, so that the
// question asked first, the write itself, its read-back and its summary all say the same. A
// write never destroys what it cannot put back: a memory whose channel CI-V cannot set is left
// as it is, not cleared.

#include <vector>

#include "channels/channel_buffer.h"
#include "channels/memory_marks.h"
#include "radio/receiver_description.h"

namespace chanbox {

class MemoryChoice;
class TransferOutcome;

enum class MemoryPlan {
  kProgram,     // set to the channel's frequency and mode
  kClear,       // the channel is empty, or below anything the receiver can hold: cleared
  kUnsettable,  // the channel holds a frequency the receiver may hold but CI-V cannot set
                // (above 1000 MHz on the IC-R7000): left as it is
  kNotListed,   // only the channels in use are written, and this one is not: left as it is
  kUnread,      // not read: the file says so, or the read that filled the buffer did not reach
                // it or could not read it, or the buffer has no such memory: left as it is
  kNotChannel,  // its line in the file is no channel: left as it is
  kNoClear,     // would be cleared, but the model has no memory clear (the IC-R71): left as it
                // is, never said to be cleared
  kNotChosen,   // not among the memories the operator chose (--memories): left as it is
  kHeld,        // the receiver, as read just before, already holds what the write would put
                // there: left as it is (restore --changed, changed_plan.h)
};

/// Which memories a write touches: every one (an empty channel is cleared), or only those the
/// buffer has a channel in use for.
enum class WriteScope { kEveryChannel, kOnlyListed };

class WritePlan {
 public:
  /// The plan of one of the model's memories.
  MemoryPlan Of(int channel) const { return plans_.at(Index(channel)); }
  /// The memories the plan is for: the model's, or its scan edges.
  const MemoryNumbers& numbers() const { return numbers_; }
  /// The channels with the plan, in order.
  std::vector<int> With(MemoryPlan plan) const;
  /// Channels to be programmed whose mode is none the receiver can be set to, and not "none":
  /// they get their frequency and keep the receiver's mode.
  const std::vector<int>& unsettable_modes() const { return unsettable_modes_; }
  /// True for a channel to be programmed with a mode of its own (not none, and one the
  /// receiver can be set to): its memory then has that mode.
  bool ModeIsSet(int channel) const;
  /// True when the write sends nothing at all.
  bool Empty() const;
  /// The model the plan was made for.
  const ReceiverDescription& model() const { return *model_; }

 private:
  friend WritePlan PlanMemories(const ChannelBuffer&, const ReceiverDescription&, MemoryNumbers,
                                WriteScope, const MemoryMarks&);
  friend WritePlan PlanWithin(WritePlan plan, const MemoryChoice& chosen);
  friend WritePlan PlanChanged(WritePlan plan, const ChannelBuffer& file, const ChannelBuffer& held,
                               const TransferOutcome& read);
  /// Memory `channel` is left alone for `why`, which is no write: nothing of it is sent.
  void LeaveAlone(int channel, MemoryPlan why);
  WritePlan(const ReceiverDescription& model, MemoryNumbers numbers);
  // A number below the first is out of range too, not wrapped to a large index.
  size_t Index(int channel) const {
    return channel < numbers().first ? plans_.size() : channel - numbers().first;
  }

  const ReceiverDescription* model_;
  MemoryNumbers numbers_;
  std::vector<MemoryPlan> plans_;
  std::vector<bool> mode_set_;
  std::vector<int> unsettable_modes_;
};

/// The plan for writing the buffer into `model`'s memories, one for each of the model's
/// memory numbers. The marked memories (not read, or no channel in the file) are left as they
/// are whatever the scope: the buffer holds nothing for them that could be put back; so are
/// the model's memories the buffer has no channel for.
WritePlan PlanWrite(const ChannelBuffer& buffer, const ReceiverDescription& model, WriteScope scope,
                    const MemoryMarks& marks);
/// The same with no memory marked.
WritePlan PlanWrite(const ChannelBuffer& buffer, const ReceiverDescription& model,
                    WriteScope scope = WriteScope::kEveryChannel);
/// The plan for writing `edges` into the model's scan-edge memories (none for a model without
/// them), by the same rules.
WritePlan PlanScanEdgeWrite(const ChannelBuffer& edges, const ReceiverDescription& model,
                            WriteScope scope, const MemoryMarks& marks);
/// The plan for `numbers` of the model: PlanWrite's and PlanScanEdgeWrite's.
WritePlan PlanMemories(const ChannelBuffer& buffer, const ReceiverDescription& model,
                       MemoryNumbers numbers, WriteScope scope, const MemoryMarks& marks);

}  // namespace chanbox
