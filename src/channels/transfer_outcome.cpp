#include "channels/transfer_outcome.h"

namespace chanbox {

TransferOutcome::TransferOutcome(Direction direction, int first, int last)
    : direction_(direction),
      first_(first),
      last_(last),
      fates_(static_cast<size_t>(last >= first ? last - first + 1 : 0), ChannelFate::kStopped) {}

void TransferRecord::EndAt(int channel, std::string reason, bool receiver_silent) {
  outcome_.aborted_ = std::move(reason);
  outcome_.receiver_silent_ = receiver_silent;
  for (int n = channel; n <= outcome_.last_; ++n) {
    Set(n, n == channel ? ChannelFate::kLineFailed : ChannelFate::kNotReached);
  }
}

std::optional<int> TransferOutcome::FailedChannel() const {
  const std::vector<int> failed = With(ChannelFate::kLineFailed);
  if (failed.empty()) return std::nullopt;
  return failed.front();
}

bool TransferOutcome::AllExact() const {
  for (ChannelFate fate : fates_) {
    if (fate != ChannelFate::kExact && fate != ChannelFate::kLeftAlone &&
        fate != ChannelFate::kNoSuchMemory) {
      return false;
    }
  }
  return true;
}

std::vector<ChannelRun> TransferOutcome::Faults() const {
  std::vector<ChannelRun> runs;
  for (int n = first_; n <= last_; ++n) {
    const ChannelFate fate = FateOf(n);
    if (fate == ChannelFate::kExact || fate == ChannelFate::kStopped ||
        fate == ChannelFate::kLeftAlone || fate == ChannelFate::kNoSuchMemory) {
      continue;
    }
    if (!runs.empty() && runs.back().last == n - 1 && runs.back().fate == fate) {
      runs.back().last = n;
    } else {
      runs.push_back({n, n, fate});
    }
  }
  return runs;
}

std::vector<int> TransferOutcome::With(ChannelFate fate) const {
  std::vector<int> channels;
  for (int n = first_; n <= last_; ++n) {
    if (FateOf(n) == fate) channels.push_back(n);
  }
  return channels;
}

}  // namespace chanbox
