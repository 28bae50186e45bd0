#include "shell/settings_screens.h"

#include <optional>
#include <string_view>

#include "base/failure.h"
#include "base/number_text.h"
#include "base/sentence_text.h"
#include "messages/kept_receiver.h"
#include "platform/network/network_address.h"
#include "platform/terminal/screen_grid.h"
#include "settings/menu_speeds.h"
#include "settings/settings.h"
#include "settings/user_settings.h"
#include "shell/program_state.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

// Where key 9 says why it asks again; the confirmation later takes the same row.
constexpr int kEditorRefusalRow = 9;

void ShowBaudRateScreen(ProgramState& state) {
  ShowHeader(state);
  PrintAt(state, 5, 0, "C", "Current baud rate: " + std::to_string(state.receiver.baud_rate()));
  PrintAt(state, 7, 0, "C", "Valid baud rates: ");
  PrintAt(state, 9, 0, "C", "1. 300 ");
  PrintAt(state, 10, 0, "C", "2. 1200");
  PrintAt(state, 11, 0, "C", "3. 2400");
  PrintAt(state, 12, 0, "C", "4. 9600");
  PrintAt(state, 14, 0, "C", "Select a baud rate");
}

// The speed an answer selects, if any: the number it begins with, rounded half to even.
std::optional<int> ChosenSpeed(std::string_view answer) {
  size_t start = answer.find_first_not_of(" \t");
  std::optional<LeadingNumber> number =
      start == std::string_view::npos ? std::nullopt : ParseLeadingNumber(answer.substr(start));
  // The answer is the speed's place in the list, from 1.
  int choice = number ? RoundHalfEven(number->value) : 0;
  if (choice < 1 || choice > static_cast<int>(kMenuSpeeds.size())) return std::nullopt;
  return static_cast<int>(kMenuSpeeds[choice - 1]);
}

// Closes the port and opens it at `speed`; returns why it failed, if it did.
std::optional<std::string> ReopenAt(ProgramState& state, int speed) {
  CloseRadioPort(state);
  state.settings.baud_rate = speed;
  try {
    OpenRadioPort(state);
    return std::nullopt;
  } catch (const Failure& failure) {
    return std::string(WithoutFinalStops(failure.what()));
  }
}

// Puts the old speed back after a failed change and reports both what failed and where the
// port stands now.
[[noreturn]] void RollBack(ProgramState& state, int old_speed, const std::string& why) {
  std::optional<std::string> reopen_failure = ReopenAt(state, old_speed);
  std::string message = why + ". The speed stays at " + std::to_string(old_speed) + " bit/s";
  if (reopen_failure) message += ", but the port could not be opened again: " + *reopen_failure;
  throw Failure(message + ".");
}

}  // namespace

std::string ChangeBaudRate(ProgramState& state, int speed) {
  const int old_speed = state.settings.baud_rate;
  if (std::optional<std::string> open_failure = ReopenAt(state, speed)) {
    RollBack(state, old_speed, *open_failure);
  }
  if (state.settings_file_writable) {
    try {
      SaveSettings(state.io.files, state.settings);
    } catch (const Failure& failure) {
      RollBack(state, old_speed, std::string(WithoutFinalStops(failure.what())));
    }
  }
  if (!state.keep_for_user || !state.sources.user_file) return "";
  // Over raw TCP the speed is the server's: only the port is worth keeping.
  const std::string& device = state.receiver.device();
  // The model and address in force go with them: the port and speed are that receiver's.
  const UserSettings kept = KeptReceiverSettings(
      device, IsRawTcpAddress(device) ? std::nullopt : std::optional<int>(speed),
      state.receiver.model(), state.receiver.address());
  try {
    SaveUserSettings(state.io.files, *state.sources.user_file, kept);
  } catch (const Failure& failure) {
    return "Not kept for other directories: " + std::string(WithoutFinalStops(failure.what())) +
           ".";
  }
  return "";
}

void SetBaudRate(ProgramState& state) {
  std::optional<int> speed;
  while (!speed) {
    ShowBaudRateScreen(state);
    std::string answer = ReadAnswer(state);
    if (answer.empty()) return;
    speed = ChosenSpeed(answer);
  }
  const std::string not_kept = ChangeBaudRate(state, *speed);
  PrintAt(state, 17, 0, "C",
          "Baud rate has been reset to " + std::to_string(state.receiver.baud_rate()));
  int row = 18;
  for (const std::u32string& line : WrapWords(DecodeText(not_kept), kScreenColumns)) {
    if (row < 20) PrintAt(state, row++, 0, "C", EncodeUtf8(line));
  }
  PrintAt(state, 20, 0, "C", kPressAnyKey);
  WaitForKey(state);
}

void SetEditor(ProgramState& state) {
  EditorCommandAnswer answer;
  do {
    ShowHeader(state);
    PrintAt(state, 5, 0, "C", "Your current editor: " + state.settings.editor_command);
    if (!answer.refusal.empty()) PrintAt(state, kEditorRefusalRow, 0, "C", answer.refusal);
    PrintAt(state, 7, 0, "C", "Change to");
    answer = EditorCommandFromAnswer(ReadAnswer(state));
  } while (!answer.refusal.empty());
  if (answer.command.empty()) return;
  const std::string old_command = state.settings.editor_command;
  state.settings.editor_command = answer.command;
  // Where the start could not make chanbox.cfg (it said so), the command is for this run.
  try {
    if (state.settings_file_writable) SaveSettings(state.io.files, state.settings);
  } catch (const Failure&) {
    state.settings.editor_command = old_command;  // memory keeps agreeing with the file
    throw;
  }
  state.editor_refusal.clear();  // typed by the operator: theirs, wherever the file stands
  PrintAt(state, kEditorRefusalRow, 1, "", std::string(kScreenColumns - 1, ' '));
  PrintAt(state, 9, 0, "C", "Your editor has been changed to " + state.settings.editor_command);
  PrintAt(state, 12, 0, "C", kPressAnyKey);
  WaitForKey(state);
}

}  // namespace chanbox
