#include "shell/cli_session.h"

#include "platform/failure.h"
#include "radio/civ_frame.h"
#include "radio/radio_commands.h"
#include "radio/radio_port.h"
#include "shell/settings.h"

namespace chanbox {

HeadlessSession::HeadlessSession(CliContext& context, Key answer)
    : keyboard_(answer),
      state_(Platform{screen_, keyboard_, context.port, context.files, context.commands,
                      context.clock}) {}

Settings CliSettings(FileSystem& files, std::optional<int> baud_rate, std::ostream& warnings) {
  Settings settings;
  if (baud_rate) {
    settings.baud_rate = static_cast<int16_t>(*baud_rate);
    return settings;
  }
  std::optional<std::string> content;
  try {
    content = ReadSettingsText(files);
  } catch (const Failure& failure) {
    // Nothing is written to the file here, so the run can go on at the default speed.
    warnings << "chanbox: warning: " << failure.what() << "; using the speed " << settings.baud_rate
             << " bit/s\n";
    return settings;
  }
  if (content) return ParseSettingsFile(*content);
  return settings;
}

bool OpenCliRadioLink(ProgramState& state, const std::string& device, std::ostream& errors) {
  state.link.device = device;
  BuildFrameHeader(state);
  FillBcdTable(state.bcd_table);
  try {
    OpenRadioPort(state);
    return true;
  } catch (const PortError& error) {
    errors << "chanbox: " << error.what() << "\n";
    return false;
  }
}

}  // namespace chanbox
