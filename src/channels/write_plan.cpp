#include "channels/write_plan.h"

#include <algorithm>

#include "radio/memory_places.h"

namespace chanbox {
namespace {

MemoryPlan PlanOf(const Channel& channel, const ReceiverDescription& model, int n,
                  WriteScope scope) {
  if (model.Settable(channel.frequency)) return MemoryPlan::kProgram;
  // A frequency the receiver may hold that no frame sets: whatever the memory holds stays.
  if (channel.InUse() && channel.frequency >= model.LowestHeld()) return MemoryPlan::kUnsettable;
  // Empty, or below anything the receiver can hold: nothing there can be lost by clearing it.
  if (scope == WriteScope::kOnlyListed) return MemoryPlan::kNotListed;
  // Without memory clear, or a memory its receiver only ever writes (the IC-R8600's
  // program-scan edges): left as it is.
  return CanClearMemory(model, n) ? MemoryPlan::kClear : MemoryPlan::kNoClear;
}

}  // namespace

WritePlan::WritePlan(const ReceiverDescription& model, MemoryNumbers numbers)
    : model_(&model),
      numbers_(numbers),
      plans_(static_cast<size_t>(numbers.Count()), MemoryPlan::kUnread),
      mode_set_(static_cast<size_t>(numbers.Count()), false) {}

std::vector<int> WritePlan::With(MemoryPlan plan) const {
  std::vector<int> channels;
  for (int n = numbers().first; n <= numbers().last; ++n) {
    if (Of(n) == plan) channels.push_back(n);
  }
  return channels;
}

void WritePlan::LeaveAlone(int channel, MemoryPlan why) {
  const size_t index = Index(channel);
  plans_.at(index) = why;
  mode_set_.at(index) = false;
  // Its mode is not set because nothing is: it is no longer named as getting its frequency alone.
  std::erase(unsettable_modes_, channel);
}

bool WritePlan::ModeIsSet(int channel) const { return mode_set_.at(Index(channel)); }

bool WritePlan::Empty() const {
  return std::none_of(plans_.begin(), plans_.end(), [](MemoryPlan plan) {
    return plan == MemoryPlan::kProgram || plan == MemoryPlan::kClear;
  });
}

WritePlan PlanWrite(const ChannelBuffer& buffer, const ReceiverDescription& model,
                    WriteScope scope) {
  return PlanWrite(buffer, model, scope, MemoryMarks(buffer.numbers()));
}

WritePlan PlanWrite(const ChannelBuffer& buffer, const ReceiverDescription& model, WriteScope scope,
                    const MemoryMarks& marks) {
  return PlanMemories(buffer, model, model.memories, scope, marks);
}

WritePlan PlanScanEdgeWrite(const ChannelBuffer& edges, const ReceiverDescription& model,
                            WriteScope scope, const MemoryMarks& marks) {
  return PlanMemories(edges, model, model.scan_edges.value_or(MemoryNumbers{}), scope, marks);
}

WritePlan PlanMemories(const ChannelBuffer& buffer, const ReceiverDescription& model,
                       MemoryNumbers numbers, WriteScope scope, const MemoryMarks& marks) {
  WritePlan plan(model, numbers);
  for (int n = numbers.first; n <= numbers.last; ++n) {
    if (!buffer.Has(n)) continue;  // kUnread: nothing to put there
    const Channel& channel = buffer[n];
    MemoryPlan memory = PlanOf(channel, model, n, scope);
    if (const MemoryMark* mark = marks.Of(n)) {
      memory = mark->kind == MarkKind::kUnread ? MemoryPlan::kUnread : MemoryPlan::kNotChannel;
    }
    const size_t index = plan.Index(n);
    plan.plans_[index] = memory;
    if (memory != MemoryPlan::kProgram || channel.mode == kModeNone) continue;
    if (model.SetsMode(channel.mode, channel.filter)) {
      plan.mode_set_[index] = true;
    } else {
      plan.unsettable_modes_.push_back(n);
    }
  }
  return plan;
}

}  // namespace chanbox
