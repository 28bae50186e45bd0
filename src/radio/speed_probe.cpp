#include "radio/speed_probe.h"

#include <algorithm>
#include <utility>

#include "radio/civ_frame.h"
#include "radio/radio_commands.h"

namespace chanbox {
namespace {

// The state's port with every read's wait cut to the probe's (a speed that does not answer
// costs half a second, not a transfer's full wait), keeping the bytes read so that an answer
// can be told from noise.
class ProbePort : public SerialPort {
 public:
  explicit ProbePort(SerialPort& port) : port_(port) {}
  void Open(const std::string& device, int baud_rate) override { port_.Open(device, baud_rate); }
  void Close() override { port_.Close(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  void Write(std::span<const uint8_t> bytes) override { port_.Write(bytes); }
  uint8_t ReadByte(std::chrono::milliseconds timeout) override {
    const uint8_t byte = port_.ReadByte(std::min(timeout, kProbeByteTimeout));
    read_.push_back(byte);
    return byte;
  }
  int WaitingCount() override { return port_.WaitingCount(); }
  uint16_t StatusWord() override { return port_.StatusWord(); }

  /// The bytes read since the last call.
  Bytes TakeRead() { return std::exchange(read_, {}); }

 private:
  SerialPort& port_;
  Bytes read_;
};

// The frame exactly as SendFrame puts it on the bus.
Bytes SentFrame(const ProgramState& state, uint8_t command) {
  Bytes frame = state.link.frame_header;
  frame.push_back(command);
  frame.push_back(kEndOfFrame);
  return frame;
}

// True when the frame read next is the echo of `sent`. Throws PortError when none comes.
bool EchoCame(ProgramState& state, const Bytes& sent) {
  Bytes echo;
  ReadFrameBytes(state, [&](int, uint8_t byte) { echo.push_back(byte); });
  echo.push_back(kEndOfFrame);
  // Noise from opening the line may come before the echo.
  return echo.size() >= sent.size() && std::equal(sent.rbegin(), sent.rend(), echo.rbegin());
}

// True when the bytes hold a frame from the receiver to this controller answering `command`
// (stray bytes before it aside). A receiver at another speed sends bytes too, but not these.
bool IsAnswer(const ProgramState& state, const Bytes& bytes, uint8_t command) {
  auto start = std::find(bytes.begin(), bytes.end(), kPreamble);
  const Bytes header = {kPreamble, kPreamble, state.link.controller_address,
                        state.link.radio_address, command};
  return bytes.end() - start > static_cast<long>(header.size()) &&
         std::equal(header.begin(), header.end(), start) && bytes.back() == kEndOfFrame;
}

// One speed: the outcome there, with the frequency and mode when it answered.
SpeedProbe ProbeOneSpeed(ProgramState& state, ProbePort& port, int baud_rate) {
  SpeedProbe probe;
  port.Open(state.link.device, baud_rate);
  try {
    SendFrame(state, kReadFrequency, {});
    if (!EchoCame(state, SentFrame(state, kReadFrequency))) return probe;
    probe.outcome = SpeedProbe::Outcome::kEchoOnly;
    port.TakeRead();
    float frequency = 0;
    ReadFrequencyReply(state, frequency);
    if (!IsAnswer(state, port.TakeRead(), kReadFrequency)) return probe;
    probe = SpeedProbe{SpeedProbe::Outcome::kAnswers, baud_rate, frequency, kModeNone};
    SendFrame(state, kReadMode, {});
    if (!EchoCame(state, SentFrame(state, kReadMode))) return probe;
    port.TakeRead();
    ModeCode mode = kModeNone;
    ReadModeReply(state, mode);
    if (IsAnswer(state, port.TakeRead(), kReadMode)) probe.mode = mode;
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

SpeedProbe ProbeReceiverSpeeds(ProgramState& state, const std::vector<int>& speeds) {
  ProbePort port(state.io.port);
  ProgramState probe_state(Platform{state.io.screen, state.io.keyboard, port, state.io.files,
                                    state.io.commands, state.io.clock});
  probe_state.link = state.link;
  if (probe_state.link.frame_header.empty()) BuildFrameHeader(probe_state);

  SpeedProbe found;
  bool opened_once = false;
  for (int baud_rate : speeds) {
    port.Close();
    SpeedProbe probe;
    try {
      probe = ProbeOneSpeed(probe_state, port, baud_rate);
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
  state.io.port.Close();
  return found;
}

}  // namespace chanbox
