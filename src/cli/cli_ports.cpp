#include <cerrno>

#include "base/failure.h"
#include "cli/cli_commands.h"
#include "common/port_advice.h"
#include "common/settings.h"
#include "platform/network_address.h"
#include "radio/receiver.h"
#include "radio/speed_probe.h"

namespace chanbox {
namespace {

// The devices to probe: the one asked for, or each there is (a stable name only leads to one
// of those).
std::vector<std::string> DevicesToProbe(const CliRequest& request, CliContext& context) {
  if (request.port) return {*request.port};
  std::vector<std::string> devices;
  for (const SerialDevice& device : ListCliPorts(context)) {
    if (device.target.empty()) devices.push_back(device.path);
  }
  return devices;
}

// chanbox.cfg with the speed changed and the editor command kept; a file that cannot be read
// as settings is left as it is.
bool SaveSpeed(CliContext& context, int baud_rate) {
  Settings settings;
  try {
    if (std::optional<std::string> content = ReadSettingsText(context.files)) {
      settings = ParseSettingsFile(*content);
    }
  } catch (const Failure& failure) {
    context.err << "chanbox: " << failure.what() << "; the speed was not saved\n";
    return false;
  }
  settings.baud_rate = static_cast<int16_t>(baud_rate);
  context.files.WriteFileAtomically(kSettingsFileName, FormatSettingsFile(settings));
  context.out << "Saved the speed " << baud_rate << " bit/s in " << kSettingsFileName << ".\n";
  return true;
}

// Over raw TCP every speed would be the server's, so one try says whether it answers. A server
// that is not there is told at once, not after one connection for each speed.
std::vector<int> SpeedsToTry(Receiver& receiver) {
  const std::vector<int> speeds(receiver.model().speeds.begin(), receiver.model().speeds.end());
  if (IsRawTcpAddress(receiver.device())) return {speeds.front()};
  if (IsNetworkAddress(receiver.device())) {
    receiver.Open(speeds.front());
    receiver.Close();
  }
  return speeds;
}

}  // namespace

int RunPorts(const CliRequest&, CliContext& context) {
  std::vector<SerialDevice> devices = ListCliPorts(context);
  if (devices.empty()) {
    context.err << "chanbox: " << PortsFoundText(devices) << "\n";
    return kCliFailure;
  }
  for (const SerialDevice& device : devices) context.out << PortLine(device) << "\n";
  return kCliSuccess;
}

int RunDetect(const CliRequest& request, CliContext& context) {
  std::vector<std::string> devices = DevicesToProbe(request, context);
  if (devices.empty()) {
    context.err << "chanbox: " << PortsFoundText({}) << "\n";
    return kCliFailure;
  }
  Receiver receiver(context.port, context.clock);
  for (const std::string& device : devices) {
    receiver.SetDevice(device);
    SpeedProbe probe;
    try {
      probe = ProbeReceiverSpeeds(receiver, SpeedsToTry(receiver));
    } catch (const PortError& error) {
      // A device asked for by name is told with the ones there are instead.
      std::string message = error.what();
      if (request.port && context.ports != nullptr) {
        message = WithPortsFound(message, *context.ports);
      }
      context.err << "chanbox: " << message << "\n";
      continue;
    }
    context.out << DetectFinding(probe, device) << "\n";
    if (probe.outcome != SpeedProbe::Outcome::kAnswers) continue;
    if (request.save && IsRawTcpAddress(device)) {
      context.err << "chanbox: the speed is the server's, so nothing was saved\n";
    } else if (request.save && !SaveSpeed(context, probe.baud_rate)) {
      return kCliFailure;
    }
    return kCliSuccess;
  }
  // A receiver that refused to tell its frequency answered all the same: what is missing is the
  // frequency that shows it is an IC-R7000 at that speed.
  if (request.save) {
    context.err << "chanbox: no receiver answered with its frequency, so nothing was saved\n";
  }
  return kCliFailure;
}

}  // namespace chanbox
