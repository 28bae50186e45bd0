#include "cli/cli_session.h"

#include "base/failure.h"
#include "common/port_advice.h"
#include "common/settings.h"

namespace chanbox {

Settings CliSettings(FileSystem& files, std::optional<int> baud_rate) {
  Settings settings;
  if (baud_rate) {
    settings.baud_rate = static_cast<int16_t>(*baud_rate);
    return settings;
  }
  // An unreadable file stops the command as it stops the menu's start: a run at another
  // speed than the user's would only fail on the line.
  std::optional<std::string> content = ReadSettingsText(files);
  if (content) return ParseUsableSettings(*content);
  return settings;
}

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

bool OpenCliReceiver(Receiver& receiver, const Settings& settings, const std::string& device,
                     CliContext& context) {
  receiver.SetDevice(device);
  try {
    receiver.Open(settings.baud_rate);
    for (const std::string& note : receiver.link().port().OpenNotes()) {
      context.err << "chanbox: " << note << ".\n";
    }
    return true;
  } catch (const PortError& error) {
    context.err << "chanbox: " << WithPortsFound(error.what(), PortsOf(context)) << "\n";
    return false;
  }
}

std::string CliLinkAdvice(Receiver& receiver, CliContext& context, const std::string& reason,
                          bool receiver_silent) {
  return LinkFailureAdvice(receiver, PortsOf(context), reason, receiver_silent);
}

}  // namespace chanbox
