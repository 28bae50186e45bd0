#pragma once
// Recovery from port errors while a transfer runs, and the port status display.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "shell/program_state.h"

namespace chanbox {

/// Recoveries in a row, without one exchange completing cleanly, before the receiver is
/// taken as not answering.
inline constexpr int kMaxConsecutiveRecoveries = 3;
/// How long a recovery keeps trying to reopen the port (a USB adapter needs a moment to come
/// back after a hang-up), and the pause between two tries.
inline constexpr std::chrono::milliseconds kReopenPatience{3000};
inline constexpr std::chrono::milliseconds kReopenRetryPause{200};
inline constexpr const char* kRecoveryMessage =
    "COM port error detected -- attempting to fix, please wait.";
inline constexpr int kRecoveryMessageRow = 12;

/// Ends a transfer: the receiver does not answer, or the port cannot be reopened.
struct TransferAborted : Failure {
  explicit TransferAborted(const std::string& what, bool receiver_silent = false)
      : Failure(what), receiver_silent(receiver_silent) {}
  bool receiver_silent;  // the receiver stopped answering (rather than the port failing)
};

/// The labels of the set bits of a port status word, in display order.
std::vector<std::string> PortStatusLabels(uint16_t status_word);
/// Prints the labels at the cursor, one a line, then one more line end.
void ShowPortStatus(ProgramState& state);

/// The recovery context of one running transfer (retrieve or write): its ResendFlag and the
/// count of recoveries. Every port error inside Send or Read goes to RecoverPortError.
class TransferLink {
 public:
  explicit TransferLink(ProgramState& state) : state_(state) {}

  /// The ResendFlag rule: sends the frame, and again after each recovered error in the send.
  void Send(uint8_t command, const Bytes& data);
  /// Runs a read (or DiscardRadioInput); after a recovered error it is not repeated.
  void Read(const std::function<void()>& read);
  /// Marks the end of one exchange (a frame and its replies); a clean one resets the count.
  void EndExchange();

  bool resend_flag() const { return resend_flag_; }
  int recoveries() const { return total_recoveries_; }

 private:
  /// Status, message on row 12, close and reopen. Throws TransferAborted at the bound or when
  /// the port cannot be reopened.
  void RecoverPortError();
  /// Opens the port again, retrying for kReopenPatience. Throws TransferAborted.
  void ReopenPort();

  ProgramState& state_;
  bool resend_flag_ = false;
  bool exchange_recovered_ = false;
  int consecutive_recoveries_ = 0;
  int total_recoveries_ = 0;
  std::string last_error_;
};

}  // namespace chanbox
