#include "messages/port_advice.h"

#include <optional>

#include "base/ascii_text.h"
#include "base/hex_text.h"
#include "base/printable_text.h"
#include "base/sentence_text.h"
#include "freqfile/freq_file_format.h"
#include "messages/channel_text.h"
#include "platform/network/network_address.h"
#include "radio/answering_speed.h"
#include "settings/menu_speeds.h"

namespace chanbox {

std::string PortsFoundText(const std::vector<SerialDevice>& devices) {
  std::string list;
  for (const SerialDevice& device : devices) {
    if (!device.target.empty()) continue;
    list += (list.empty() ? "" : ", ") + device.path;
  }
  if (list.empty()) return "no serial port found; is the cable plugged in?";
  return "serial ports here: " + list;
}

namespace {

// A device that did not open: the serial ports there are may help. A network address's
// message already says what the server did.
bool IsOpenFailure(const std::string& message) {
  for (std::string_view prefix : {"Cannot open ", "Cannot reopen "}) {
    if (!message.starts_with(prefix)) continue;
    std::string_view device = std::string_view(message).substr(prefix.size());
    return !IsNetworkAddress(device.substr(0, device.find(": ")));
  }
  return false;
}

}  // namespace

std::string WithPortsFound(const std::string& message, SerialPortList& ports) {
  if (!IsOpenFailure(message)) return message;
  return std::string(WithoutFinalStops(message)) + "; " + PortsFoundText(ports.List());
}

namespace {

// Whether this user may open the device, and if not, why and what to do.
std::string OpenPermissionText(const SerialDevice& device) {
  if (device.may_open) return "you may open it";
  if (device.access_advice.empty()) return "you may not open it";
  return "you may not open it (" + PrintableText(device.access_advice) + ")";
}

}  // namespace

std::string PortLine(const SerialDevice& device) {
  // Names and holders come from the system and from other programs: printed harmlessly.
  std::string line = PrintableText(device.path);
  if (!device.target.empty()) line += " -> " + PrintableText(device.target);
  if (device.built_in) line += " (built-in)";
  line += ": " + OpenPermissionText(device);
  line += device.holder.empty() ? ", free" : ", held by " + PrintableText(device.holder);
  return line;
}

namespace {

// An address as the receiver's manual and the checks write it: two digits, "08".
std::string TwoDigits(uint8_t address) {
  std::string text = HexByteWithSuffix(address);
  text.pop_back();
  return text;
}

}  // namespace

std::string SpeedHint(int baud_rate, AdviceFace face) {
  const std::string speed = std::to_string(baud_rate);
  const std::string where = face == AdviceFace::kMenu && BaudRateOnMenu(baud_rate)
                                ? "choose " + speed + " with menu key 8"
                                : "keep it with chanbox detect --save";
  return "it answers at " + speed + " bit/s: " + where + " (or --baud " + speed + ")";
}

std::string SpeedListText(const std::vector<int>& speeds) {
  std::string list;
  for (size_t n = 0; n < speeds.size(); ++n) {
    if (n > 0) list += n + 1 == speeds.size() ? " or " : ", ";
    list += std::to_string(speeds[n]);
  }
  return list + " bit/s";
}

std::string ReceiverChecks(const ReceiverDescription& model, uint8_t address) {
  return "check that the receiver is switched on, that its REMOTE switch is on, that it is an " +
         std::string(model.name) + " at CI-V address " + TwoDigits(address) + ", and the cable";
}

std::string ReceiverName(const ProbeTarget& target, bool with_address) {
  std::string name(target.model->name);
  if (with_address || !target.AtFactoryAddress())
    name += " at " + HexByteWithSuffix(target.address);
  return name;
}

std::string ReceiverOptions(const ProbeTarget& target) {
  std::string options = "--model " + std::string(target.model->name);
  if (!target.AtFactoryAddress()) options += " --address " + TwoDigits(target.address);
  return options;
}

std::string ChooseReceiverHint(const ProbeTarget& target, AdviceFace face) {
  if (face == AdviceFace::kMenu) return "start chanbox with " + ReceiverOptions(target);
  return "give " + ReceiverOptions(target) + " (chanbox detect --save keeps it)";
}

namespace {

// "A", "A and B", "A, B and C" (or "A, B or C").
std::string Listed(const std::vector<std::string>& names, const char* last = " and ") {
  std::string list;
  for (size_t n = 0; n < names.size(); ++n) {
    if (n > 0) list += n + 1 == names.size() ? last : ", ";
    list += names[n];
  }
  return list;
}

// What to check when none of several receivers answers: each model's own address, and how to
// reach one set to another.
std::string LineChecks(const std::vector<ProbeTarget>& targets) {
  if (targets.size() == 1) return ReceiverChecks(*targets.front().model, targets.front().address);
  std::vector<std::string> addresses;
  for (const ProbeTarget& target : targets) {
    addresses.push_back(TwoDigits(target.address) + " " + std::string(target.model->name));
  }
  return "check that the receiver is switched on, that its REMOTE switch is on, that it is at "
         "one of the CI-V addresses tried (" +
         Listed(addresses) + "; another is given with --model and --address), and the cable";
}

// "on 145.5000 MHz FM", or nothing when the receiver sent no frequency.
std::string TunedText(const SpeedProbe& probe) {
  if (!probe.frequency.InUse()) return "";
  std::string text = " (on " + FrequencyText(probe.frequency) + " MHz";
  if (probe.mode != kModeNone) text += " " + ModeText(probe.mode);
  return text + ")";
}

}  // namespace

std::string DetectFinding(const LineProbe& probe, const std::string& device,
                          const std::vector<int>& speeds, const std::vector<ProbeTarget>& targets) {
  const std::string at_speed = IsRawTcpAddress(device) ? std::string("the server's speed")
                                                       : std::to_string(probe.baud_rate) + " bit/s";
  std::vector<const TargetAnswer*> answered;
  std::vector<const TargetAnswer*> refused;
  for (const TargetAnswer& answer : probe.answers) {
    (answer.probe.outcome == SpeedProbe::Outcome::kAnswers ? answered : refused).push_back(&answer);
  }
  std::vector<std::string> lines;
  if (answered.size() == 1) {
    lines.push_back(ReceiverName(answered.front()->target) + " answers on " + device + " at " +
                    at_speed + TunedText(answered.front()->probe));
  } else if (answered.size() > 1) {
    std::vector<std::string> names;
    for (const TargetAnswer* answer : answered) names.push_back(ReceiverName(answer->target, true));
    lines.push_back(Listed(names) + " answer on " + device + " at " + at_speed);
  }
  for (const TargetAnswer* refusal : refused) {
    const ProbeTarget& target = refusal->target;
    const std::string who =
        probe.answers.size() == 1 ? "it" : "the receiver at " + HexByteWithSuffix(target.address);
    lines.push_back(device + ": " + who + " answers at " + std::to_string(probe.baud_rate) +
                    " bit/s, but refuses to tell its frequency (NG): is it an " +
                    std::string(target.model->name) + " at CI-V address " +
                    TwoDigits(target.address) + "?");
  }
  if (!lines.empty()) {
    std::string finding;
    for (const std::string& line : lines) finding += (finding.empty() ? "" : "\n") + line;
    return finding;
  }
  if (probe.echo_came) {
    std::string finding = device + ": frames are echoed but not answered: is the REMOTE switch on?";
    if (targets.size() > 1) {
      finding +=
          " (A receiver set to an address other than its model's is found with --model "
          "and --address.)";
    }
    return finding;
  }
  if (IsRawTcpAddress(device)) {
    return "nothing answers on " + device + " at the server's speed: check the speed in its " +
           "configuration, the cable and the power";
  }
  const std::string at = speeds.empty() ? "any speed" : SpeedListText(speeds);
  return "nothing answers on " + device + " at " + at + ": " + LineChecks(targets);
}

namespace {

// "it answers ..." as a sentence of its own: "It answers ... .".
std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = AsciiUpper(text[0]);
  return text + ".";
}

}  // namespace

namespace {

// The speeds a silent receiver was also tried at, and what they gave: the sentences that say
// what to do about it.
std::string SilentReceiverAdvice(const Receiver& receiver, const SpeedProbe& probe,
                                 const std::vector<int>& others, AdviceFace face) {
  // A receiver that refuses at another speed is there at that speed all the same.
  if (probe.outcome == SpeedProbe::Outcome::kAnswers ||
      probe.outcome == SpeedProbe::Outcome::kRefuses) {
    return Sentence(SpeedHint(probe.baud_rate, face));
  }
  std::string advice =
      probe.outcome == SpeedProbe::Outcome::kEchoOnly
          ? "At " + SpeedListText(others) + " too its frames come back but nothing answers them"
          : "Nothing answers at " + SpeedListText(others) + " either";
  advice += ". " + Sentence(ReceiverChecks(receiver.model(), receiver.address()));
  // Once that is mended, the speed may still be another than the one in force.
  if (face == AdviceFace::kCommandLine) {
    advice.pop_back();
    advice += "; then chanbox detect --save finds the speed and keeps it.";
  }
  return advice;
}

// Another receiver that answers where the chosen one does not: both named, and how to choose
// the one that answers. Empty when none does.
std::string OtherReceiverAdvice(const Receiver& receiver, const LineProbe& others,
                                AdviceFace face) {
  if (others.answers.empty()) return "";
  const ProbeTarget chosen{&receiver.model(), receiver.address()};
  std::vector<std::string> names;
  for (const TargetAnswer& answer : others.answers) {
    names.push_back("an " + ReceiverName(answer.target, true));
  }
  std::string advice =
      "No " + ReceiverName(chosen, true) + " answers, but " + Listed(names) +
      (names.size() == 1 ? " answers" : " answer") + " on " + receiver.device() + " at " +
      (IsRawTcpAddress(receiver.device()) ? std::string("the server's speed")
                                          : std::to_string(others.baud_rate) + " bit/s");
  if (others.answers.size() == 1) {
    return advice + ": " + ChooseReceiverHint(others.answers.front().target, face) + ".";
  }
  std::vector<std::string> choices;
  for (const TargetAnswer& answer : others.answers)
    choices.push_back(ReceiverOptions(answer.target));
  return advice + ": " + (face == AdviceFace::kMenu ? "start chanbox with " : "give ") +
         Listed(choices, " or ") + ", for the one meant.";
}

}  // namespace

std::string LinkFailureAdvice(Receiver& receiver, SerialPortList& ports, const std::string& reason,
                              bool receiver_silent, AdviceFace face) {
  if (!receiver_silent) {
    return IsOpenFailure(reason) ? Sentence(PortsFoundText(ports.List())) : "";
  }
  if (IsRawTcpAddress(receiver.device())) {
    // Every speed tried here would run at the server's one, and each probe is another
    // connection to the server: none is made.
    return "Over raw TCP the line runs at the speed in the server's configuration: check that "
           "it is the receiver's. Then " +
           ReceiverChecks(receiver.model(), receiver.address()) + ".";
  }
  const std::optional<OtherSpeedsProbe> found = ProbeOtherSpeeds(receiver);
  if (!found) return "";
  if (found->probe.outcome != SpeedProbe::Outcome::kAnswers &&
      found->probe.outcome != SpeedProbe::Outcome::kRefuses) {
    // Nothing at its own address: another model's, on the same line, at the speed in force.
    if (const std::optional<LineProbe> others = ProbeOtherReceivers(receiver)) {
      if (std::string advice = OtherReceiverAdvice(receiver, *others, face); !advice.empty()) {
        return advice;
      }
    }
  }
  return SilentReceiverAdvice(receiver, found->probe, found->tried, face);
}

}  // namespace chanbox
