#include "radio/speed_probe.h"

#include <algorithm>

#include "radio/radio_commands.h"

namespace chanbox {
namespace {

// The link's port with every read's wait cut to the probe's (a speed that does not answer
// costs half a second, not a transfer's full wait).
class ProbePort : public SerialPort {
 public:
  explicit ProbePort(SerialPort& port) : port_(port) {}
  void Open(const std::string& device, int baud_rate) override { port_.Open(device, baud_rate); }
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

// The frame exactly as CivLink::Send puts it on the bus.
Bytes SentFrame(const CivLink& link, uint8_t command) {
  Bytes frame = link.frame_header();
  frame.push_back(command);
  frame.push_back(kEndOfFrame);
  return frame;
}

// True when the frame read next is the echo of `sent`. Throws PortError when none comes.
bool EchoCame(CivLink& link, const Bytes& sent) {
  const Bytes echo = link.ReadFrame();
  // Noise from opening the line may come before the echo.
  return echo.size() >= sent.size() && std::equal(sent.rbegin(), sent.rend(), echo.rbegin());
}

// True when the frame holds a frame from the receiver to this controller answering `command`
// (stray bytes before it aside). A receiver at another speed sends bytes too, but not these.
bool IsAnswer(const CivLink& link, const Bytes& bytes, uint8_t command) {
  auto start = std::find(bytes.begin(), bytes.end(), kPreamble);
  const Bytes header = {kPreamble, kPreamble, link.controller_address(), link.radio_address(),
                        command};
  return bytes.end() - start > static_cast<long>(header.size()) &&
         std::equal(header.begin(), header.end(), start) && bytes.back() == kEndOfFrame;
}

// One speed: the outcome there, with the frequency and mode when it answered.
SpeedProbe ProbeOneSpeed(CivLink& link, int baud_rate) {
  SpeedProbe probe;
  link.Open(baud_rate);
  try {
    link.Send(kReadFrequency, {});
    if (!EchoCame(link, SentFrame(link, kReadFrequency))) return probe;
    probe.outcome = SpeedProbe::Outcome::kEchoOnly;
    const Bytes frequency = link.ReadFrame();
    if (!IsAnswer(link, frequency, kReadFrequency)) return probe;
    probe = SpeedProbe{SpeedProbe::Outcome::kAnswers, baud_rate, FrequencyOfFrame(frequency),
                       kModeNone};
    link.Send(kReadMode, {});
    if (!EchoCame(link, SentFrame(link, kReadMode))) return probe;
    const Bytes mode = link.ReadFrame();
    if (IsAnswer(link, mode, kReadMode)) probe.mode = ModeOfFrame(mode);
  } catch (const PortError&) {
    // A wait that ran out or a line error: what came so far is the outcome.
  }
  return probe;
}

}  // namespace

std::vector<int> OtherReceiverSpeeds(int speed) {
  std::vector<int> others;
  for (int candidate : kReceiverSpeeds) {
    if (candidate != speed) others.push_back(candidate);
  }
  return others;
}

SpeedProbe ProbeReceiverSpeeds(CivLink& link, const std::vector<int>& speeds) {
  ProbePort port(link.port());
  CivLink probe_link(port, link);

  SpeedProbe found;
  bool opened_once = false;
  for (int baud_rate : speeds) {
    port.Close();
    SpeedProbe probe;
    try {
      probe = ProbeOneSpeed(probe_link, baud_rate);
      opened_once = true;
    } catch (const PortError&) {
      // A device that opens at none of the speeds is the caller's to report; one that refuses
      // a single speed is only not answering there.
      if (!opened_once && baud_rate == speeds.back()) throw;
      continue;
    }
    if (probe.outcome == SpeedProbe::Outcome::kAnswers) {
      found = probe;
      break;
    }
    if (probe.outcome == SpeedProbe::Outcome::kEchoOnly) found.outcome = probe.outcome;
  }
  link.Close();
  return found;
}

}  // namespace chanbox
