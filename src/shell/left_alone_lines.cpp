#include "shell/left_alone_lines.h"

#include "messages/transfer_text.h"
#include "seam/text_screen.h"

namespace chanbox {
namespace {

// The runs of consecutive memories, as ChannelList writes them.
std::vector<std::vector<int>> Runs(const std::vector<int>& channels) {
  std::vector<std::vector<int>> runs;
  for (int n : channels) {
    if (runs.empty() || runs.back().back() != n - 1) runs.emplace_back();
    runs.back().push_back(n);
  }
  return runs;
}

// The shortest list MemoryListWithin cuts to: "99 and 98 more".
constexpr size_t kShortestCutList = 14;

// "Memory 8" + tail for one, "Memories 1-4, 8" + tail for more, the list cut to the screen;
// `short_tail` is said instead of a long tail that leaves a cut list no room.
std::string LineFor(const std::vector<int>& channels, std::string_view one_tail,
                    std::string_view many_tail, std::string_view short_tail) {
  const bool one = channels.size() == 1;
  const std::string lead = one ? "Memory " : "Memories ";
  std::string_view tail = one ? one_tail : many_tail;
  if (!one && !short_tail.empty() &&
      lead.size() + ChannelList(channels).size() + tail.size() > kScreenColumns &&
      lead.size() + kShortestCutList + tail.size() > kScreenColumns) {
    tail = short_tail;
  }
  const size_t room = kScreenColumns - lead.size() - tail.size();
  return lead + MemoryListWithin(channels, room) + std::string(tail);
}

}  // namespace

std::string MemoryListWithin(const std::vector<int>& channels, size_t room) {
  const std::string whole = ChannelList(channels);
  if (whole.size() <= room) return whole;
  std::string list;
  size_t shown = 0;
  for (const std::vector<int>& run : Runs(channels)) {
    std::string longer = (list.empty() ? "" : list + ", ") + ChannelList(run);
    const std::string more =
        " and " + std::to_string(channels.size() - shown - run.size()) + " more";
    if (longer.size() + more.size() > room) break;
    list = std::move(longer);
    shown += run.size();
  }
  if (list.empty()) {
    // Not even the first run fits: its first memory stands for it.
    list = std::to_string(channels.front());
    shown = 1;
  }
  return list + " and " + std::to_string(channels.size() - shown) + " more";
}

std::vector<std::string> LeftAloneLines(const WritePlan& plan, const ReceiverDescription& model) {
  std::vector<std::string> lines;
  const std::string above = " above " + model.HighestSettable().MHzText(0) + " MHz ";
  const struct {
    MemoryPlan plan;
    std::string one_tail;
    std::string many_tail;
    std::string short_tail;
  } reasons[] = {
      {MemoryPlan::kUnsettable, above + "is left as it is: CI-V cannot set it.",
       above + "are left as they are: CI-V cannot set them.", above + "are left as they are."},
      {MemoryPlan::kUnread, " is left as it is: it was not read.",
       " are left as they are: they were not read.", ""},
      {MemoryPlan::kNotChannel, " is left as it is: its line is not a channel.",
       " are left as they are: their lines are not channels.", ""},
      {MemoryPlan::kNoClear, " is left as it is: the receiver cannot clear a memory.",
       " are left as they are: the receiver cannot clear a memory.", ""},
  };
  for (const auto& reason : reasons) {
    const std::vector<int> channels = plan.With(reason.plan);
    if (!channels.empty()) {
      lines.push_back(LineFor(channels, reason.one_tail, reason.many_tail, reason.short_tail));
    }
  }
  return lines;
}

}  // namespace chanbox
