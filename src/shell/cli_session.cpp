#include "shell/cli_session.h"

#include "platform/failure.h"
#include "radio/civ_frame.h"
#include "radio/radio_commands.h"
#include "radio/radio_port.h"
#include "shell/port_advice.h"
#include "shell/settings.h"

namespace chanbox {

HeadlessSession::HeadlessSession(CliContext& context, Key answer)
    : keyboard_(answer),
      state_(Platform{screen_, keyboard_, context.port, context.files, context.commands,
                      context.clock}) {}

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

bool OpenCliRadioLink(ProgramState& state, const std::string& device, CliContext& context) {
  state.link.device = device;
  BuildFrameHeader(state);
  FillBcdTable(state.bcd_table);
  InstallTransferAdvice(state, PortsOf(context));
  try {
    OpenRadioPort(state);
    return true;
  } catch (const PortError& error) {
    context.err << "chanbox: " << WithPortsFound(error.what(), PortsOf(context)) << "\n";
    return false;
  }
}

}  // namespace chanbox
