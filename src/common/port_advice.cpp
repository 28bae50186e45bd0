#include "common/port_advice.h"

#include "base/ascii_text.h"
#include "base/printable_text.h"
#include "base/sentence_text.h"
#include "channels/transfer_outcome.h"
#include "common/channel_text.h"
#include "common/menu_speeds.h"
#include "common/settings.h"
#include "freqfile/freq_file_format.h"
#include "platform/network_address.h"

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

std::string SpeedHint(int baud_rate) {
  const std::string speed = std::to_string(baud_rate);
  const std::string where = BaudRateOnMenu(baud_rate) ? "choose " + speed + " with menu key 8"
                                                      : "keep it with chanbox detect --save";
  return "it answers at " + speed + " bit/s: " + where + " (or --baud " + speed + ")";
}

std::string DetectFinding(const SpeedProbe& probe, const std::string& device) {
  switch (probe.outcome) {
    case SpeedProbe::Outcome::kAnswers: {
      std::string finding = "IC-R7000 answers on " + device + " at " +
                            (IsRawTcpAddress(device) ? "the server's speed"
                                                     : std::to_string(probe.baud_rate) + " bit/s");
      if (probe.frequency.InUse()) {
        finding += " (on " + FrequencyText(probe.frequency) + " MHz";
        if (probe.mode != kModeNone) finding += " " + ModeText(probe.mode);
        finding += ")";
      }
      return finding;
    }
    case SpeedProbe::Outcome::kRefuses:
      return device + ": it answers at " + std::to_string(probe.baud_rate) +
             " bit/s, but refuses to tell its frequency (NG): is it an IC-R7000 at CI-V address "
             "08?";
    case SpeedProbe::Outcome::kEchoOnly:
      return device + ": frames are echoed but not answered: is the REMOTE switch on?";
    case SpeedProbe::Outcome::kNothing:
      break;
  }
  if (IsRawTcpAddress(device)) {
    return "nothing answers on " + device + " at the server's speed: check the speed in its " +
           "configuration, the cable and the power";
  }
  return "nothing answers on " + device + " at any speed: check the cable and the power";
}

namespace {

// "it answers ..." as a sentence of its own: "It answers ... .".
std::string Sentence(std::string text) {
  if (!text.empty()) text[0] = AsciiUpper(text[0]);
  return text + ".";
}

}  // namespace

std::string LinkFailureAdvice(Receiver& receiver, SerialPortList& ports, const std::string& reason,
                              bool receiver_silent) {
  if (!receiver_silent) {
    return IsOpenFailure(reason) ? Sentence(PortsFoundText(ports.List())) : "";
  }
  if (IsRawTcpAddress(receiver.device())) {
    // Every speed tried here would run at the server's one.
    return "Over raw TCP the line runs at the speed in the server's configuration: check that "
           "it is the receiver's.";
  }
  SpeedProbe probe;
  try {
    probe =
        ProbeReceiverSpeeds(receiver, OtherReceiverSpeeds(receiver.model(), receiver.baud_rate()));
  } catch (const PortError&) {
    // The port no longer opens: the reopen below says nothing either, the next use does.
  }
  try {
    receiver.link().Reopen();
  } catch (const PortError&) {
  }
  // A receiver that refuses at another speed is there at that speed all the same.
  if (probe.outcome != SpeedProbe::Outcome::kAnswers &&
      probe.outcome != SpeedProbe::Outcome::kRefuses) {
    return "";
  }
  return Sentence(SpeedHint(probe.baud_rate));
}

}  // namespace chanbox
