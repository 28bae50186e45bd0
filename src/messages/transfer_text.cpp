#include "messages/transfer_text.h"

namespace chanbox {

std::string_view FateText(ChannelFate fate) {
  switch (fate) {
    case ChannelFate::kExact:
      return "exact";
    case ChannelFate::kRefused:
      return "refused";
    case ChannelFate::kModeNotSet:
      return "mode not set";
    case ChannelFate::kLineFailed:
      return "line failed";
    case ChannelFate::kNotReached:
      return "not reached";
    case ChannelFate::kStopped:
      return "stopped";
    case ChannelFate::kLeftAlone:
      return "left as it was";
    case ChannelFate::kNoSuchMemory:
      return "not on the receiver";
  }
  return "";
}

std::string RunText(const ChannelRun& run) {
  std::string text = std::to_string(run.first);
  if (run.last != run.first) text += "-" + std::to_string(run.last);
  return text;
}

std::string FaultList(const std::vector<ChannelRun>& runs) {
  std::string list;
  for (const ChannelRun& run : runs) {
    if (!list.empty()) list += ", ";
    list += RunText(run) + " (" + std::string(FateText(run.fate)) + ")";
  }
  return list;
}

std::string ChannelList(const std::vector<int>& channels) {
  std::string list;
  for (size_t n = 0; n < channels.size(); ++n) {
    size_t end = n;
    while (end + 1 < channels.size() && channels[end + 1] == channels[end] + 1) ++end;
    if (!list.empty()) list += ", ";
    list += std::to_string(channels[n]);
    if (end > n) list += "-" + std::to_string(channels[end]);
    n = end;
  }
  return list;
}

}  // namespace chanbox
