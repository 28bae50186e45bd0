#include "shell/main_menu.h"

#include <exception>
#include <optional>
#include <string>

#include "base/ascii_text.h"
#include "base/sentence_text.h"
#include "channels/buffer_operations.h"
#include "channels/transfer_outcome.h"
#include "settings/settings.h"
#include "shell/display_buffer.h"
#include "shell/edit_buffer.h"
#include "shell/load_frequency_file.h"
#include "shell/ng_screen.h"
#include "shell/port_notes.h"
#include "shell/save_frequency_file.h"
#include "shell/scan_test.h"
#include "shell/screen_text.h"
#include "shell/settings_screens.h"
#include "shell/transfer_screens.h"
#include "shell/tune_keys.h"

namespace chanbox {
namespace {

constexpr int kScreenForeground = 7;  // light grey
constexpr int kScreenBackground = 1;  // blue

struct MenuLine {
  int row;
  const char* text;
};
constexpr MenuLine kMenuLines[] = {
    {5, "* Radio Memory Functions *"},
    {7, "1. Retrieve Radio Memories into Buffer         "},
    {8, "2. Write Buffer to Radio Memories              "},
    {9, "3. Retrieve Scan Memories 80-99 into Buffer    "},
    {11, "* Disk File Functions *"},
    {13, "4. Retrieve Freq File into Buffer              "},
    {14, "5. Write Buffer to Freq File                   "},
    {16, "* Other Functions *"},
    {18, "6. Display Buffer Contents   8. Set Baud Rate  "},
    {19, "7. Edit Buffer Contents      9. Set Your Editor"},
    {21, "Q. Quit"},
};

void RetrieveAllChannels(ProgramState& state) {
  state.current_file_name.clear();
  ClearChannels(state.buffer, state.buffer.first(), state.buffer.last());
  state.marks.Clear(state.buffer.first(), state.buffer.last());
  RetrieveMemories(state, state.buffer.first(), state.buffer.last());
}

void RetrieveScanChannels(ProgramState& state) {
  ClearChannels(state.buffer, 80, state.buffer.last());
  state.marks.Clear(80, state.buffer.last());
  RetrieveMemories(state, 80, state.buffer.last());
}

void LoadChosenFile(ProgramState& state) {
  std::string name;
  LoadFrequencyFile(state, name);
}

void SaveNamedFile(ProgramState& state) { SaveFrequencyFile(state, ""); }
void SortBuffer(ProgramState& state) { SortChannels(state.buffer, state.marks); }
void RemoveDuplicates(ProgramState& state) { RemoveDuplicateChannels(state.buffer, state.marks); }

struct MenuKey {
  char key;
  void (*run)(ProgramState&);
  bool needs_receiver;  // talks to the receiver: the port must be open first
};
constexpr MenuKey kMenuKeys[] = {
    {'1', RetrieveAllChannels, true},  {'2', WriteMemories, true},
    {'3', RetrieveScanChannels, true}, {'4', LoadChosenFile, false},
    {'5', SaveNamedFile, false},       {'6', DisplayBuffer, false},
    {'7', EditBuffer, false},          {'8', SetBaudRate, false},
    {'9', SetEditor, false},           {'X', ScanCommandTest, true},
    {'S', SortBuffer, false},          {'U', RemoveDuplicates, false},
};

// A cable pulled and plugged back in leaves the port dead until it is opened again. Returns
// why the port stays closed, if it does.
std::optional<std::string> ReopenAfterPortError(ProgramState& state) {
  try {
    CloseRadioPort(state);
    OpenRadioPort(state);
    return std::nullopt;
  } catch (const Failure& failure) {
    return failure.what();
  }
}

// The message with what the face has to add about `reason` (the ports there are, when a port
// will not open).
std::string WithAdvice(ProgramState& state, std::string message, const std::string& reason) {
  if (!state.advise_on_link_failure) return message;
  std::string advice = state.advise_on_link_failure(reason, false);
  if (advice.empty()) return message;
  return std::string(WithoutFinalStops(message)) + ". " + advice;
}

// True when the receiver's port is open, or opens now (a cable plugged in after the start).
// Otherwise says why the key cannot run, and the menu comes back.
bool PortReady(ProgramState& state) {
  if (state.receiver.IsOpen()) return true;
  try {
    OpenRadioPort(state);
    return true;
  } catch (const Failure& failure) {
    const std::string why = failure.what();
    ShowFailure(state, WithAdvice(state,
                                  "This key needs the receiver, and its port is not open: " +
                                      std::string(WithoutFinalStops(why)) + ".",
                                  why));
    return false;
  }
}

// Runs one operation; whatever fails is shown, and the menu carries on.
template <typename Operation>
void RunOperation(ProgramState& state, Operation operation) {
  try {
    operation();
  } catch (const PortError& failure) {
    std::string message = failure.what();
    if (std::optional<std::string> closed = ReopenAfterPortError(state)) {
      message = WithAdvice(state, message + ". " + *closed, *closed);
    }
    ShowFailure(state, message);
  } catch (const Failure& failure) {
    ShowFailure(state, WithAdvice(state, failure.what(), failure.what()));
  } catch (const std::exception& failure) {
    ShowFailure(state, std::string("Unexpected error: ") + failure.what());
  }
}

}  // namespace

void Initialize(ProgramState& state) {
  state.io.screen.SetColors(kScreenForeground, kScreenBackground);
  ShowHeader(state);
  PrintAt(state, 12, 0, "C", "Initializing...");
  state.io.screen.Flush();
  state.settings = Settings{};
  state.current_file_name.clear();
  const RunSettings run = MenuSettings(state.io.files, state.sources);
  state.settings = run.settings;
  state.editor_refusal = run.editor_refusal;
  state.settings_file_writable = run.settings_file_there;
  state.start_notes = run.notes;
  state.receiver.SetDevice(run.port);
  ClearChannels(state.buffer, state.buffer.first(), state.buffer.last());
  state.marks = MemoryMarks(state.buffer.numbers());
  // The files keys work without a receiver: a port that does not open is said once, and the
  // keys that need it try again.
  try {
    OpenRadioPort(state);
  } catch (const PortError& failure) {
    state.start_notes.insert(
        state.start_notes.begin(),
        WithAdvice(state, std::string(WithoutFinalStops(failure.what())), failure.what()));
  }
}

void ShowMainMenu(ProgramState& state) {
  ShowHeader(state);
  for (const MenuLine& line : kMenuLines) PrintAt(state, line.row, 0, "C", line.text);
}

void RunMainMenu(ProgramState& state) {
  // Outside the transfers the receiver's refusals show on the NG screen too.
  NgScreens ng_screens(state);
  Receiver::ObserverScope observing(state.receiver, ng_screens);
  ShowMainMenu(state);
  SayNewPortNotes(state);
  float tuning_step = kStartTuningStep;
  while (true) {
    const Key key = state.io.keyboard.WaitKey();
    if (key.IsExtended()) {
      // Only the four cursor keys mean something; function and Alt keys only redraw.
      switch (key.extended) {
        case kKeyUp:
          if (PortReady(state)) RunOperation(state, [&] { Tune(state, tuning_step); });
          break;
        case kKeyDown:
          if (PortReady(state)) RunOperation(state, [&] { Tune(state, -tuning_step); });
          break;
        case kKeyLeft:
          tuning_step = SmallerTuningStep(tuning_step);
          break;
        case kKeyRight:
          tuning_step = LargerTuningStep(tuning_step);
          break;
        default:
          break;
      }
    } else {
      const char pressed = AsciiUpper(key.ch);
      if (pressed == 'Q') return;
      for (const MenuKey& entry : kMenuKeys) {
        if (entry.key != pressed || (entry.needs_receiver && !PortReady(state))) continue;
        RunOperation(state, [&] { entry.run(state); });
      }
    }
    ShowMainMenu(state);
    SayNewPortNotes(state);
  }
}

}  // namespace chanbox
