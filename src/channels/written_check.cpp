#include "channels/written_check.h"

namespace chanbox {

std::vector<MemoryDifference> DifferencesAfterWrite(const WritePlan& plan,
                                                    const ChannelBuffer& written,
                                                    const ChannelBuffer& read,
                                                    const std::vector<int>& channels) {
  std::vector<MemoryDifference> differences;
  for (int n : channels) {
    const Channel& sent = written[n];
    const Channel& held = read[n];
    if (plan.Of(n) == MemoryPlan::kClear) {
      if (held.InUse()) differences.push_back({n, WrittenDifference::kNotCleared});
      continue;
    }
    if (plan.Of(n) != MemoryPlan::kProgram) continue;
    if (!held.InUse()) {
      differences.push_back({n, WrittenDifference::kBlank});
      continue;
    }
    const bool frequency = !plan.model().SameAtReceiver(sent.frequency, held.frequency);
    // A filter is compared where one was sent: without one the receiver takes the mode's own.
    const bool mode =
        plan.ModeIsSet(n) &&
        (held.mode != sent.mode || (sent.filter != kFilterNone && held.filter != sent.filter));
    if (frequency && mode) {
      differences.push_back({n, WrittenDifference::kFrequencyAndMode});
    } else if (frequency) {
      differences.push_back({n, WrittenDifference::kFrequency});
    } else if (mode) {
      differences.push_back({n, WrittenDifference::kMode});
    }
  }
  return differences;
}

}  // namespace chanbox
