#include "radio/port_recovery.h"

#include <array>
#include <string_view>

#include "radio/civ_frame.h"
#include "radio/radio_port.h"
#include "shell/screen_text.h"

namespace chanbox {
namespace {

struct StatusLabel {
  int bit;
  const char* label;
};

// Line status (high byte) first, then modem status (low byte), each from bit 0 up.
constexpr std::array<StatusLabel, 16> kStatusLabels = {{
    {8, "Data Ready"},
    {9, "Overrun Error"},
    {10, "Parity Error"},
    {11, "Framing Error"},
    {12, "Break-detect Error"},
    {13, "Transfer holding register empty"},
    {14, "Transfer shift register empty"},
    {15, "Timeout Error"},
    {0, "CTS change"},
    {1, "DSR change"},
    {2, "Trailing-edge ring detector"},
    {3, "RD change"},
    {4, "CTS"},
    {5, "DSR"},
    {6, "RI"},
    {7, "RD"},
}};

// "Cannot open DEV: reason" -> "reason".
std::string_view ReasonOf(std::string_view message, std::string_view device) {
  const std::string prefix = "Cannot open " + std::string(device) + ": ";
  if (message.starts_with(prefix)) message.remove_prefix(prefix.size());
  return message;
}

}  // namespace

std::vector<std::string> PortStatusLabels(uint16_t status_word) {
  std::vector<std::string> labels;
  for (const StatusLabel& entry : kStatusLabels) {
    if (status_word & (1u << entry.bit)) labels.emplace_back(entry.label);
  }
  return labels;
}

void ShowPortStatus(ProgramState& state) {
  uint16_t status_word = 0;
  try {
    status_word = state.io.port.StatusWord();
  } catch (const PortError&) {
    // A port that cannot say anything shows no labels.
  }
  TextScreen& screen = state.io.screen;
  for (const std::string& label : PortStatusLabels(status_word)) {
    screen.Write(label);
    screen.EndLine();
  }
  screen.EndLine();
}

void TransferLink::DiscardRadioInputAfterRecovery() { DiscardRadioInput(state_); }

void TransferLink::RecoverPortError() {
  if (consecutive_recoveries_ >= kMaxConsecutiveRecoveries) {
    throw TransferAborted("The receiver does not answer on " + state_.link.device + " at " +
                              state_.link.baud_text + " bit/s (" + last_error_ +
                              "). Check the cable, the speed and the REMOTE switch.",
                          true);
  }
  ++consecutive_recoveries_;
  ++total_recoveries_;
  ShowPortStatus(state_);
  PrintAt(state_, kRecoveryMessageRow, 0, "C", kRecoveryMessage);
  state_.io.screen.Flush();
  CloseRadioPort(state_);
  ReopenPort();
  PrintAt(state_, kRecoveryMessageRow, 0, "C",
          std::string(std::string_view(kRecoveryMessage).size(), ' '));
  state_.io.screen.Flush();
}

void TransferLink::ReopenPort() {
  Clock& clock = state_.io.clock;
  const auto give_up_at = clock.Now() + kReopenPatience;
  while (true) {
    try {
      OpenRadioPort(state_);
      return;
    } catch (const PortError& error) {
      if (clock.Now() >= give_up_at) {
        throw TransferAborted("Cannot reopen " + state_.link.device + ": " +
                              std::string(ReasonOf(error.what(), state_.link.device)));
      }
    }
    clock.Sleep(kReopenRetryPause);
  }
}

}  // namespace chanbox
