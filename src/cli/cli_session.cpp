#include "cli/cli_session.h"

#include <algorithm>

#include "base/failure.h"
#include "messages/port_advice.h"
#include "settings/settings.h"

namespace chanbox {

RunSettings CliRunSettings(const CliRequest& request, CliContext& context) {
  SettingsSources sources{request.port, request.baud_rate, context.user_settings_path,
                          DefaultBaudRate(RequestedModel(request))};
  if (request.simulate) {
    if (!context.start_simulator) throw Failure("--simulate: no simulated receiver to start here");
    sources.port = context.start_simulator();
  }
  RunSettings run = CommandSettings(context.files, sources);
  for (const std::string& note : run.notes) SayWarning(context, note + ".");
  return run;
}

void SayWarning(CliContext& context, const std::string& text) {
  if (context.warnings_said && !context.warnings_said->insert(text).second) return;
  context.err << "chanbox: warning: " << text << "\n";
}

void SayNote(CliContext& context, const std::string& text) {
  if (!context.quiet) context.err << "chanbox: " << text << "\n";
}

void AttachCliTrace(Receiver& receiver, CliContext& context) { receiver.SetTrace(context.trace); }

namespace {

// Lists nothing: for a context without a port list.
struct NoSerialPorts : SerialPortList {
  std::vector<SerialDevice> List() override { return {}; }
};

SerialPortList& PortsOf(CliContext& context) {
  static NoSerialPorts none;
  return context.ports != nullptr ? *context.ports : none;
}

}  // namespace

std::vector<SerialDevice> ListCliPorts(CliContext& context) { return PortsOf(context).List(); }

const ReceiverDescription& RequestedModel(const CliRequest& request) {
  if (request.model != nullptr) return *request.model;
  if (request.kept_model != nullptr && !request.simulate) return *request.kept_model;
  return kIcR7000;
}

uint8_t RequestedAddress(const CliRequest& request) {
  if (request.address) return *request.address;
  const ReceiverDescription& model = RequestedModel(request);
  // The address kept is that of the model kept: another model chosen has its own.
  if (request.kept_address && !request.simulate && &model == request.kept_model) {
    return *request.kept_address;
  }
  return model.address;
}

bool UsesKeptReceiver(const CliRequest& request) {
  if (request.simulate || request.command == CliCommand::kHelp ||
      request.command == CliCommand::kVersion) {
    return false;
  }
  const std::vector<std::string_view> options = CliOptionsOf(request.command);
  return std::find(options.begin(), options.end(), "--model") != options.end();
}

CliRequest WithKeptReceiver(CliRequest request, const KeptReceiver& kept) {
  request.kept_model = kept.model;
  request.kept_address = kept.address;
  return request;
}

bool OpenCliReceiver(Receiver& receiver, const CliRequest& request, CliContext& context) {
  const RunSettings run = CliRunSettings(request, context);
  context.speed_origin = SpeedOriginNote(run);
  AttachCliTrace(receiver, context);
  receiver.SetDevice(run.port);
  receiver.SetAddress(RequestedAddress(request));
  try {
    receiver.Open(run.settings.baud_rate);
    for (const std::string& note : receiver.OpenNotes()) SayNote(context, note + ".");
    return true;
  } catch (const PortError& error) {
    context.err << "chanbox: " << WithPortsFound(error.what(), PortsOf(context)) << "\n";
    return false;
  }
}

std::string CliLinkAdvice(Receiver& receiver, CliContext& context, const std::string& reason,
                          bool receiver_silent) {
  return LinkFailureAdvice(receiver, PortsOf(context), reason, receiver_silent,
                           AdviceFace::kCommandLine);
}

}  // namespace chanbox
