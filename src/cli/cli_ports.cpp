#include <algorithm>
#include <cerrno>

#include "base/failure.h"
#include "cli/cli_commands.h"
#include "messages/kept_receiver.h"
#include "messages/port_advice.h"
#include "platform/network/network_address.h"
#include "radio/receiver.h"
#include "radio/speed_probe.h"
#include "settings/settings.h"
#include "settings/user_settings.h"

namespace chanbox {
namespace {

// The port detect --save (or menu key 8) kept, if any; what the per-user file has to say
// about itself is said once.
std::optional<std::string> KeptPort(CliContext& context) {
  if (!context.user_settings_path) return std::nullopt;
  UserSettingsReading reading = ReadUserSettings(context.files, *context.user_settings_path);
  if (!reading.distrust.empty()) SayWarning(context, reading.distrust + ".");
  return reading.settings.port;
}

// The devices to probe: the simulated receiver's, the one asked for, or the kept one first and
// then each other there is (a stable name only leads to one of those), so that a receiver
// moved to another adapter is found too.
std::vector<std::string> DevicesToProbe(const CliRequest& request, CliContext& context) {
  if (request.simulate) {
    if (!context.start_simulator) throw Failure("--simulate: no simulated receiver to start here");
    return {context.start_simulator()};
  }
  if (request.port) return {*request.port};
  std::vector<std::string> devices;
  const std::optional<std::string> kept = KeptPort(context);
  if (kept) devices.push_back(*kept);
  const std::vector<SerialDevice> listed = ListCliPorts(context);
  for (const SerialDevice& device : listed) {
    if (!device.target.empty() || device.path == kept) continue;
    // The kept port may be a stable name for this very device.
    const bool kept_leads_here = std::any_of(listed.begin(), listed.end(), [&](const auto& name) {
      return name.path == kept && name.target == device.path;
    });
    if (!kept_leads_here) devices.push_back(device.path);
  }
  return devices;
}

// chanbox.cfg of the working directory with the speed changed and everything else kept (the
// editor command): there it comes before the kept speed. `create`: made when there is none (no
// per-user file to keep the speed in). A file that cannot be read as settings is left as it is.
bool SaveSpeedInSettingsFile(CliContext& context, int baud_rate, bool create) {
  std::optional<std::string> content;
  try {
    content = SettingsFileWithSpeed(context.files, baud_rate);
    if (!content && !create) return true;
  } catch (const Failure& failure) {
    context.err << "chanbox: " << failure.what() << "; its speed was not changed, and it comes "
                << "before the kept speed in this directory\n";
    return false;
  }
  try {
    if (content) {
      context.files.WriteFoundFile(kSettingsFileName, *content);
    } else {
      Settings settings;
      settings.baud_rate = baud_rate;
      SaveSettings(context.files, settings);
    }
  } catch (const Failure& failure) {
    // A directory the operator may not write is no reason to fail what was found.
    SayWarning(context, std::string(failure.what()) + ": the " + kSettingsFileName +
                            " there keeps its own speed, which comes first in that directory");
    return true;
  }
  context.out << "Saved the speed " << baud_rate << " bit/s in " << kSettingsFileName << ".\n";
  return true;
}

// Keeps what detect found for every later run: the port and the speed in the per-user file
// (the port alone over raw TCP, where the speed is the server's) with the model and address
// where they are not the IC-R7000 at 08h, and the speed in the working directory's
// chanbox.cfg where there is one.
bool SaveFound(CliContext& context, const CliRequest& request, const std::string& device,
               int baud_rate, const ProbeTarget& found) {
  if (request.simulate) {
    context.err << "chanbox: the simulated receiver's port and speed are not kept\n";
    return true;
  }
  const bool raw = IsRawTcpAddress(device);
  const UserSettings kept = KeptReceiverSettings(
      device, raw ? std::nullopt : std::optional<int>(baud_rate), *found.model, found.address);
  const bool receiver_kept = kept.model || kept.address;
  if (!context.user_settings_path) {
    if (raw) {
      context.err << "chanbox: the speed is the server's, so nothing was saved\n";
      return true;
    }
    std::string warning = std::string(
                              "no home directory to keep settings in (HOME is not set), "
                              "so only this directory's ") +
                          kSettingsFileName + " keeps the speed";
    if (receiver_kept) {
      warning += ", and the " + ReceiverName(found) + " is not kept: give " +
                 ReceiverOptions(found) + " each time";
    }
    SayWarning(context, warning);
    return SaveSpeedInSettingsFile(context, baud_rate, true);
  }
  try {
    SaveUserSettings(context.files, *context.user_settings_path, kept);
  } catch (const Failure& failure) {
    context.err << "chanbox: " << failure.what() << "; nothing was saved\n";
    return false;
  }
  context.out << "Kept ";
  if (receiver_kept) context.out << "the " << ReceiverName(found) << ", ";
  context.out << "the port " << device;
  if (!raw) context.out << " and the speed " << baud_rate << " bit/s";
  context.out << " in " << *context.user_settings_path << ".\n";
  if (raw) {
    context.err << "chanbox: the speed is the server's, so no speed was saved\n";
    return true;
  }
  return SaveSpeedInSettingsFile(context, baud_rate, false);
}

// The receivers detect looks for: with --model, that model at --address or its own; else every
// model at its own address, and the one in force (kept, or given --address) where that is
// another.
std::vector<ProbeTarget> DetectTargets(const CliRequest& request) {
  const ProbeTarget chosen{&RequestedModel(request), RequestedAddress(request)};
  if (request.model != nullptr) return {chosen};
  std::vector<ProbeTarget> targets;
  for (const ReceiverDescription& model : ReceiverModels()) {
    targets.push_back(ProbeTarget::Factory(model));
  }
  const bool address_tried = std::any_of(targets.begin(), targets.end(), [&](const auto& target) {
    return target.address == chosen.address;
  });
  if (!address_tried) targets.push_back(chosen);
  return targets;
}

// The speeds worth trying for the targets: each model's, its factory speed first.
std::vector<int> DetectSpeeds(const std::vector<ProbeTarget>& targets) {
  std::vector<const ReceiverDescription*> models;
  for (const ProbeTarget& target : targets) {
    if (std::find(models.begin(), models.end(), target.model) == models.end()) {
      models.push_back(target.model);
    }
  }
  return SpeedsOfModels(models);
}

// Over raw TCP every speed would be the server's, so one try says whether it answers. A server
// that is not there is told at once, not after one connection for each speed.
std::vector<int> SpeedsToTry(Receiver& receiver, const std::vector<int>& speeds) {
  if (IsRawTcpAddress(receiver.device())) return {speeds.front()};
  if (IsNetworkAddress(receiver.device())) {
    receiver.Open(speeds.front());
    receiver.Close();
  }
  return speeds;
}

// The one receiver --save keeps of those that answered: the only one, or the one the command
// line named; none when that cannot be told.
std::optional<ProbeTarget> ReceiverToKeep(const LineProbe& probe, const CliRequest& request) {
  std::vector<ProbeTarget> answered;
  for (const TargetAnswer& answer : probe.answers) {
    if (answer.probe.outcome == SpeedProbe::Outcome::kAnswers) answered.push_back(answer.target);
  }
  if (answered.size() == 1) return answered.front();
  const ProbeTarget chosen{&RequestedModel(request), RequestedAddress(request)};
  if ((request.model != nullptr || request.address) &&
      std::find(answered.begin(), answered.end(), chosen) != answered.end()) {
    return chosen;
  }
  return std::nullopt;
}

// Which --model to give with --save when several receivers answered.
std::string WhichToKeep(const LineProbe& probe) {
  std::vector<std::string> choices;
  for (const TargetAnswer& answer : probe.answers) {
    if (answer.probe.outcome == SpeedProbe::Outcome::kAnswers) {
      choices.push_back(ReceiverOptions(answer.target));
    }
  }
  std::string list;
  for (size_t n = 0; n < choices.size(); ++n) {
    if (n > 0) list += n + 1 == choices.size() ? " or " : ", ";
    list += choices[n];
  }
  return "several receivers answer: give " + list + " with --save to keep one, so nothing was " +
         "saved";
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
  const std::vector<ProbeTarget> targets = DetectTargets(request);
  // With one model named, its speeds alone; else each model only at the speeds it offers.
  const ProbeSpeeds which =
      request.model != nullptr ? ProbeSpeeds::kEveryTarget : ProbeSpeeds::kTheModelsOwn;
  Receiver receiver(context.port, context.clock, RequestedModel(request));
  AttachCliTrace(receiver, context);
  for (const std::string& device : devices) {
    receiver.SetDevice(device);
    LineProbe probe;
    std::vector<int> speeds;
    try {
      speeds = SpeedsToTry(receiver, DetectSpeeds(targets));
      probe = ProbeLine(receiver, targets, speeds, which);
    } catch (const PortError& error) {
      // A device asked for by name is told with the ones there are instead.
      std::string message = error.what();
      if (request.port && context.ports != nullptr) {
        message = WithPortsFound(message, *context.ports);
      }
      context.err << "chanbox: " << message << "\n";
      continue;
    }
    context.out << DetectFinding(probe, device, speeds, targets) << "\n";
    if (!probe.AnyAnswers()) continue;
    if (!request.save) return kCliSuccess;
    const std::optional<ProbeTarget> kept = ReceiverToKeep(probe, request);
    if (!kept) {
      context.err << "chanbox: " << WhichToKeep(probe) << "\n";
      return kCliFailure;
    }
    return SaveFound(context, request, device, probe.baud_rate, *kept) ? kCliSuccess : kCliFailure;
  }
  // A receiver that refused to tell its frequency answered all the same: what is missing is the
  // frequency that shows it is a receiver of that model at that speed.
  if (request.save) {
    context.err << "chanbox: no receiver answered with its frequency, so nothing was saved\n";
  }
  return kCliFailure;
}

}  // namespace chanbox
