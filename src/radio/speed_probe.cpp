/*
 * Tries a list of speeds on a receiver's serial line and reports who responds at the first speed
 * where anyone does. ProbeLine opens the port at each speed in turn, asks each target for its
 * frequency and then its mode, and collects the responses in a LineProbe. ProbeReceiverSpeeds runs
 * the same search for one receiver at its own address. The probing uses the receiver's own port,
 * so its connection is closed afterwards and has to be opened again before normal use.
 */
#include "radio/speed_probe.h"

#include <algorithm>
#include <optional>
#include <string>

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
    // A caller's shorter wait is kept; only longer ones are cut.
    return port_.ReadByte(std::min(timeout, kProbeByteTimeout));
  }
  int WaitingCount() override { return port_.WaitingCount(); }
  void ExpectBytes(int count, int likely_more) override { port_.ExpectBytes(count, likely_more); }
  uint16_t StatusWord() override { return port_.StatusWord(); }

 private:
  SerialPort& port_;
};

// One receiver on the open line: the outcome there, with the frequency and mode when it
// answered.
SpeedProbe ProbeOneTarget(CivLink& link, const ReceiverDescription& model, int baud_rate) {
  SpeedProbe probe;
  try {
    const CivAnswer frequency =
        link.Exchange(kReadFrequency, {}, AnswerKind::kData, kFrequencyAnswerLength);
    if (frequency.verdict == Verdict::kNg)
      return SpeedProbe{SpeedProbe::Outcome::kRefuses, baud_rate, Frequency(), kModeNone};
    // Stored before the mode is asked for, so a silent or failing mode read still leaves kAnswers
    // with the frequency. Data that does not decode also counts as an answer, with a default
    // Frequency.
    probe = SpeedProbe{SpeedProbe::Outcome::kAnswers, baud_rate,
                       DecodeFrequency(frequency.frame.data).value_or(Frequency()), kModeNone};
    const CivAnswer mode = link.Exchange(kReadMode, {}, AnswerKind::kData, kModeAnswerLength);
    if (mode.verdict != Verdict::kNg) probe.mode = DecodeMode(model, mode.frame.data);
  } catch (const NoAnswer& silent) {
    // Only the first exchange can end as kEchoOnly: once the frequency was answered, silence on
    // the mode read must not lower the outcome.
    if (probe.outcome == SpeedProbe::Outcome::kNothing && silent.echo_came) {
      probe.outcome = SpeedProbe::Outcome::kEchoOnly;
    }
  } catch (const PortError&) {
    // A line error: what came so far is the outcome.
  }
  return probe;
}

bool Offers(const ReceiverDescription& model, int baud_rate) {
  return std::find(model.speeds.begin(), model.speeds.end(), baud_rate) != model.speeds.end();
}

bool Found(SpeedProbe::Outcome outcome) {
  return outcome == SpeedProbe::Outcome::kAnswers || outcome == SpeedProbe::Outcome::kRefuses;
}

}  // namespace

bool LineProbe::AnyAnswers() const {
  return std::any_of(answers.begin(), answers.end(), [](const TargetAnswer& answer) {
    return answer.probe.outcome == SpeedProbe::Outcome::kAnswers;
  });
}

SpeedProbe::Outcome LineProbe::Outcome() const {
  if (AnyAnswers()) return SpeedProbe::Outcome::kAnswers;
  // ProbeLine adds only targets that answered or refused, so a list without an answer holds
  // refusals alone.
  if (!answers.empty()) return SpeedProbe::Outcome::kRefuses;
  return echo_came ? SpeedProbe::Outcome::kEchoOnly : SpeedProbe::Outcome::kNothing;
}

std::vector<int> OtherReceiverSpeeds(const ReceiverDescription& model, int speed) {
  std::vector<int> others;
  for (int candidate : model.speeds) {
    if (candidate != speed) others.push_back(candidate);
  }
  return others;
}

// Takes the first speed of each model, then each second one, and so on, dropping repeats: lists of
// 19200, 9600 and 9600, 4800 give 19200, 9600, 4800. The loop ends at the first rank that no model
// reaches, which for an empty list of models is rank 0.
std::vector<int> SpeedsOfModels(std::span<const ReceiverDescription* const> models) {
  std::vector<int> speeds;
  for (size_t rank = 0;; ++rank) {
    bool any = false;
    for (const ReceiverDescription* model : models) {
      if (rank >= model->speeds.size()) continue;
      any = true;
      const int speed = model->speeds[rank];
      if (std::find(speeds.begin(), speeds.end(), speed) == speeds.end()) speeds.push_back(speed);
    }
    if (!any) return speeds;
  }
}

LineProbe ProbeLine(Receiver& receiver, const std::vector<ProbeTarget>& targets,
                    const std::vector<int>& speeds, ProbeSpeeds which) {
  ProbePort port(receiver.link().port());
  CivLink probe_link(port, receiver.link());

  LineProbe found;
  bool opened_once = false;
  std::optional<std::string> open_failure;
  for (int baud_rate : speeds) {
    std::vector<ProbeTarget> here;
    for (const ProbeTarget& target : targets) {
      if (which == ProbeSpeeds::kEveryTarget || Offers(*target.model, baud_rate)) {
        here.push_back(target);
      }
    }
    if (here.empty()) continue;
    // The port may still be open from the receiver's own use or from the speed before, so it is
    // closed before each new open.
    port.Close();
    try {
      probe_link.Open(baud_rate);
      opened_once = true;
    } catch (const PortError& error) {
      // A device that refuses a single speed is only not answering there.
      open_failure = error.what();
      continue;
    }
    for (const ProbeTarget& target : here) {
      probe_link.SetRadioAddress(target.address);
      const SpeedProbe probe = ProbeOneTarget(probe_link, *target.model, baud_rate);
      if (Found(probe.outcome)) found.answers.push_back({target, probe});
      // Kept across speeds: an echo at one speed still shows in the outcome when no later speed
      // brings a response.
      if (probe.outcome != SpeedProbe::Outcome::kNothing) found.echo_came = true;
    }
    // Checked only after each target was asked at this speed, so several receivers sharing it are
    // all found; speeds further down the list are not tried.
    if (!found.answers.empty()) {
      found.baud_rate = baud_rate;
      break;
    }
  }
  receiver.Close();
  // A device that opens at none of the speeds is the caller's to report.
  if (!opened_once && open_failure) throw PortError(*open_failure);
  return found;
}

SpeedProbe ProbeReceiverSpeeds(Receiver& receiver, const std::vector<int>& speeds) {
  const ProbeTarget itself{&receiver.model(), receiver.address()};
  const LineProbe line = ProbeLine(receiver, {itself}, speeds, ProbeSpeeds::kEveryTarget);
  if (!line.answers.empty()) return line.answers.front().probe;
  // Speed 0 goes with kEchoOnly or kNothing, as no speed was found.
  return SpeedProbe{line.Outcome(), 0, Frequency(), kModeNone};
}

}  // namespace chanbox
