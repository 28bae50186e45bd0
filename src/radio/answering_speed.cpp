#include "radio/answering_speed.h"

namespace chanbox {
namespace {

// Runs the probe, then opens the link again as it was, whatever the probe found; nullopt when
// the port no longer opens (the reopen then says nothing either, the next use does).
template <typename Probe>
auto ThenReopened(Receiver& receiver, Probe probe) -> std::optional<decltype(probe())> {
  std::optional<decltype(probe())> found;
  try {
    found = probe();
  } catch (const PortError&) {
  }
  try {
    receiver.Reopen();
  } catch (const PortError&) {
  }
  return found;
}

}  // namespace

std::optional<OtherSpeedsProbe> ProbeOtherSpeeds(Receiver& receiver) {
  const std::vector<int> tried = OtherReceiverSpeeds(receiver.model(), receiver.baud_rate());
  const std::optional<SpeedProbe> probe =
      ThenReopened(receiver, [&] { return ProbeReceiverSpeeds(receiver, tried); });
  if (!probe) return std::nullopt;
  return OtherSpeedsProbe{tried, *probe};
}

std::optional<LineProbe> ProbeOtherReceivers(Receiver& receiver) {
  std::vector<ProbeTarget> others;
  for (const ReceiverDescription& model : ReceiverModels()) {
    if (model.address != receiver.address()) others.push_back(ProbeTarget::Factory(model));
  }
  return ThenReopened(receiver, [&] {
    return ProbeLine(receiver, others, {receiver.baud_rate()}, ProbeSpeeds::kEveryTarget);
  });
}

}  // namespace chanbox
