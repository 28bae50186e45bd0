#include "radio/port_recovery.h"

#include <array>
#include <string_view>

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

// "Cannot open DEV: reason" (a network port's "Cannot connect to DEV: reason") -> "reason".
std::string_view ReasonOf(std::string_view message, std::string_view device) {
  for (const char* verb : {"Cannot open ", "Cannot connect to "}) {
    const std::string prefix = verb + std::string(device) + ": ";
    if (message.starts_with(prefix)) message.remove_prefix(prefix.size());
  }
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

namespace {

// The port's status word; a port that cannot say anything shows no labels.
uint16_t StatusWordOf(SerialPort& port) {
  try {
    return port.StatusWord();
  } catch (const PortError&) {
    return 0;
  }
}

}  // namespace

void TransferLink::DiscardInputAfterRecovery() { link_.DiscardInput(); }

void TransferLink::RecoverPortError() {
  if (consecutive_recoveries_ >= kMaxConsecutiveRecoveries) {
    throw TransferAborted("The receiver does not answer on " + link_.device() + " at " +
                              std::to_string(link_.baud_rate()) + " bit/s (" + last_error_ +
                              "). Check the cable, the speed and the REMOTE switch.",
                          true);
  }
  ++consecutive_recoveries_;
  ++total_recoveries_;
  observer_.RecoveryStarted(StatusWordOf(link_.port()));
  link_.Close();
  ReopenPort();
  observer_.RecoveryFinished();
}

void TransferLink::ReopenPort() {
  const auto give_up_at = clock_.Now() + kReopenPatience;
  while (true) {
    try {
      link_.Reopen();
      return;
    } catch (const PortError& error) {
      if (clock_.Now() >= give_up_at) {
        throw TransferAborted("Cannot reopen " + link_.device() + ": " +
                              std::string(ReasonOf(error.what(), link_.device())));
      }
    }
    clock_.Sleep(kReopenRetryPause);
  }
}

}  // namespace chanbox
