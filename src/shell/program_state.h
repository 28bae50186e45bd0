#pragma once
// What the menu keeps for its whole run, passed by reference to every key's operation.

#include <functional>
#include <string>
#include <vector>

#include "channels/channel_buffer.h"
#include "channels/memory_marks.h"
#include "radio/receiver.h"
#include "seam/clock.h"
#include "seam/command_runner.h"
#include "seam/file_system.h"
#include "seam/keyboard.h"
#include "seam/serial_port.h"
#include "seam/text_screen.h"
#include "settings/run_settings.h"
#include "settings/settings.h"

namespace chanbox {

/// The outside world: real implementations in the program, fakes in tests.
struct Platform {
  TextScreen& screen;
  Keyboard& keyboard;
  SerialPort& port;
  FileSystem& files;
  CommandRunner& commands;
  Clock& clock;
};

struct ProgramState {
  ProgramState(Platform platform, const ReceiverDescription& model)
      : io(platform),
        receiver(platform.port, platform.clock, model),
        buffer(model.memories),
        marks(model.memories) {}

  Platform io;
  Receiver receiver;
  ChannelBuffer buffer;
  /// The memories the buffer holds no channel of its own for, beside it: those a read did not
  /// reach or could not read, and those a loaded file marks as not read or gives a line that is
  /// no channel (kept as the file has it). Key 2 leaves them as they are, keys 5 and 7 save
  /// them back as they were, S and U pass them over.
  MemoryMarks marks;
  Settings settings;
  std::string current_file_name;
  /// Why the editor command read from chanbox.cfg is not run (the file is someone else's, or
  /// others may write it); empty when it may be. One set with key 9 is the operator's own.
  std::string editor_refusal;
  /// The port's open notes already said on the main menu, so that each is said once.
  std::vector<std::string> port_notes_said;
  /// What the start was given: --port (or the simulated receiver's device), --baud, and the
  /// per-user settings file.
  SettingsSources sources;
  /// Whether key 8 keeps the port and speed in the per-user file: not for a simulated
  /// receiver, whose pseudo-terminal is no port for the next run.
  bool keep_for_user = true;
  /// False when the start could not make chanbox.cfg in the working directory: the settings
  /// changed are then kept for the run only (the operator was told once).
  bool settings_file_writable = true;
  /// What the start has to tell the operator, said once below the main menu: the port that
  /// did not open, a settings file that is not used or cannot be made.
  std::vector<std::string> start_notes;
  /// Set by the program: asked when a transfer is abandoned or the port will not open, with
  /// the reason and whether the receiver stopped answering; a text it returns is added to the
  /// message (the speed the receiver answers at, the serial ports there are).
  std::function<std::string(const std::string& reason, bool receiver_silent)>
      advise_on_link_failure;
};

/// Opens the receiver's port at the speed of the settings. Throws PortError.
void OpenRadioPort(ProgramState& state);
void CloseRadioPort(ProgramState& state);

}  // namespace chanbox
