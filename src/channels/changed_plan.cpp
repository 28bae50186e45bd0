#include "channels/changed_plan.h"

#include "channels/written_check.h"
#include "radio/record_codec.h"

namespace chanbox {
namespace {

bool ReadExactly(const TransferOutcome& read, int n) {
  return n >= read.first() && n <= read.last() && read.FateOf(n) == ChannelFate::kExact;
}

// Whether memory n, as read into `held`, already holds what the plan would write there.
bool AlreadyHeld(const WritePlan& plan, const ChannelBuffer& file, const ChannelBuffer& held,
                 int n) {
  const Channel& wanted = file[n];
  const Channel& there = held[n];
  const ReceiverDescription& model = plan.model();
  if (plan.Of(n) == MemoryPlan::kClear) return !there.InUse();
  if (model.record != nullptr) {
    if (!there.InUse()) return false;
    const RecordWrite write = RecordToWrite(
        model, n,
        MemoryContent{wanted.frequency, wanted.mode, wanted.filter, wanted.name, wanted.record});
    return write.fault.empty() && write.record == there.record;
  }
  return DifferencesAfterWrite(plan, file, held, {n}).empty();
}

}  // namespace

WritePlan PlanWithin(WritePlan plan, const MemoryChoice& chosen) {
  for (int n = plan.numbers().first; n <= plan.numbers().last; ++n) {
    if (!chosen.Has(n)) plan.LeaveAlone(n, MemoryPlan::kNotChosen);
  }
  return plan;
}

WritePlan PlanChanged(WritePlan plan, const ChannelBuffer& file, const ChannelBuffer& held,
                      const TransferOutcome& read) {
  for (int n = plan.numbers().first; n <= plan.numbers().last; ++n) {
    const MemoryPlan memory = plan.Of(n);
    if (memory != MemoryPlan::kProgram && memory != MemoryPlan::kClear) continue;
    if (!ReadExactly(read, n) || !file.Has(n) || !held.Has(n)) continue;
    if (AlreadyHeld(plan, file, held, n)) plan.LeaveAlone(n, MemoryPlan::kHeld);
  }
  return plan;
}

}  // namespace chanbox
