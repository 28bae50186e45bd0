#include "radio/speed_probe.h"

#include <algorithm>

#include "radio/radio_commands.h"

namespace chanbox {
namespace {

// The receiver's port with every read's wait cut to the probe's (a speed that does not answer
// costs half a second, not a transfer's full wait).
class ProbePort : public SerialPort {
 public:
  explicit ProbePort(SerialPort& port) : port_(port) {}
  void Open(const std::string& device, int baud_rate) override { port_.Open(device, baud_rate); }
  std::vector<std::string> OpenNotes() const override { return port_.OpenNotes(); }
  void Close() override { port_.Close(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  void Write(std::span<const uint8_t> bytes) override { port_.Write(bytes); }
  uint8_t ReadByte(std::chrono::milliseconds timeout) override {
    return port_.ReadByte(std::min(timeout, kProbeByteTimeout));
  }
  int WaitingCount() override { return port_.WaitingCount(); }
  void ExpectBytes(int count, int likely_more) override { port_.ExpectBytes(count, likely_more); }
  uint16_t StatusWord() override { return port_.StatusWord(); }

 private:
  SerialPort& port_;
};

// One speed: the outcome there, with the frequency and mode when it answered.
SpeedProbe ProbeOneSpeed(CivLink& link, const ReceiverDescription& model, int baud_rate) {
  SpeedProbe probe;
  link.Open(baud_rate);
  try {
    const CivAnswer frequency =
        link.Exchange(kReadFrequency, {}, AnswerKind::kData, kFrequencyAnswerLength);
    if (frequency.verdict == Verdict::kNg)
      return SpeedProbe{SpeedProbe::Outcome::kRefuses, baud_rate, Frequency(), kModeNone};
    probe = SpeedProbe{SpeedProbe::Outcome::kAnswers, baud_rate,
                       DecodeFrequency(frequency.frame.data).value_or(Frequency()), kModeNone};
    const CivAnswer mode = link.Exchange(kReadMode, {}, AnswerKind::kData, kModeAnswerLength);
    if (mode.verdict != Verdict::kNg) probe.mode = DecodeMode(model, mode.frame.data);
  } catch (const NoAnswer& silent) {
    if (probe.outcome == SpeedProbe::Outcome::kNothing && silent.echo_came) {
      probe.outcome = SpeedProbe::Outcome::kEchoOnly;
    }
  } catch (const PortError&) {
    // A line error: what came so far is the outcome.
  }
  return probe;
}

}  // namespace

std::vector<int> OtherReceiverSpeeds(const ReceiverDescription& model, int speed) {
  std::vector<int> others;
  for (int candidate : model.speeds) {
    if (candidate != speed) others.push_back(candidate);
  }
  return others;
}

SpeedProbe ProbeReceiverSpeeds(Receiver& receiver, const std::vector<int>& speeds) {
  ProbePort port(receiver.link().port());
  CivLink probe_link(port, receiver.link());

  SpeedProbe found;
  bool opened_once = false;
  for (int baud_rate : speeds) {
    port.Close();
    SpeedProbe probe;
    try {
      probe = ProbeOneSpeed(probe_link, receiver.model(), baud_rate);
      opened_once = true;
    } catch (const PortError&) {
      // A device that opens at none of the speeds is the caller's to report; one that refuses
      // a single speed is only not answering there.
      if (!opened_once && baud_rate == speeds.back()) throw;
      continue;
    }
    if (probe.outcome == SpeedProbe::Outcome::kAnswers ||
        probe.outcome == SpeedProbe::Outcome::kRefuses) {
      found = probe;
      break;
    }
    if (probe.outcome == SpeedProbe::Outcome::kEchoOnly) found.outcome = probe.outcome;
  }
  receiver.Close();
  return found;
}

}  // namespace chanbox
