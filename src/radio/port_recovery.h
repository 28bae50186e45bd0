#pragma once
// Recovery from port errors while a transfer runs, and the labels of the port status word.

#include <chrono>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/clock.h"
#include "radio/civ_link.h"
#include "radio/transfer_observer.h"

namespace chanbox {

/// Recoveries in a row, without one exchange completing cleanly, before the receiver is
/// taken as not answering.
inline constexpr int kMaxConsecutiveRecoveries = 3;
/// How long a recovery keeps trying to reopen the port (a USB adapter needs a moment to come
/// back after a hang-up), and the pause between two tries.
inline constexpr std::chrono::milliseconds kReopenPatience{3000};
inline constexpr std::chrono::milliseconds kReopenRetryPause{200};

/// Ends a transfer: the receiver does not answer, or the port cannot be reopened.
struct TransferAborted : Failure {
  explicit TransferAborted(const std::string& what, bool receiver_silent = false)
      : Failure(what), receiver_silent(receiver_silent) {}
  bool receiver_silent;  // the receiver stopped answering (rather than the port failing)
};

/// The labels of the set bits of a port status word, in display order.
std::vector<std::string> PortStatusLabels(uint16_t status_word);

/// The recovery context of one running transfer (retrieve or write). A channel is the unit
/// of recovery: every frame of a channel is idempotent, so after a port error anywhere inside
/// it the channel is simply done again from its select frame, whether the lost frame reached
/// the receiver or not.
class TransferLink {
 public:
  TransferLink(CivLink& link, Clock& clock, TransferObserver& observer)
      : link_(link), clock_(clock), observer_(observer) {}

  /// Runs `attempt` (the exchanges of one channel, or emptying the line) and returns what it
  /// returns. After a port error inside it the error is recovered (the observer is told, the
  /// port closed and reopened) and the attempt made again from the start, after what the line still
  /// holds is thrown away. An attempt that comes through cleanly starts the count of
  /// recoveries in a row afresh; at kMaxConsecutiveRecoveries, or when the port cannot be
  /// reopened, TransferAborted ends the transfer.
  template <typename Attempt>
  auto Run(Attempt attempt) -> decltype(attempt()) {
    for (bool retry = false;; retry = true) {
      try {
        if (retry) DiscardInputAfterRecovery();
        if constexpr (std::is_void_v<decltype(attempt())>) {
          attempt();
          consecutive_recoveries_ = 0;
          return;
        } else {
          auto result = attempt();
          consecutive_recoveries_ = 0;
          return result;
        }
      } catch (const PortError& error) {
        last_error_ = error.what();
        RecoverPortError();
      }
    }
  }

  /// Port errors recovered so far in this transfer.
  int recoveries() const { return total_recoveries_; }

 private:
  /// Tells the observer, closes and reopens. Throws TransferAborted at the bound or when
  /// the port cannot be reopened.
  void RecoverPortError();
  /// Opens the port again, retrying for kReopenPatience. Throws TransferAborted.
  void ReopenPort();
  /// An answer that came after its read gave up must not be taken for the next one's.
  void DiscardInputAfterRecovery();

  CivLink& link_;
  Clock& clock_;
  TransferObserver& observer_;
  int consecutive_recoveries_ = 0;
  int total_recoveries_ = 0;
  std::string last_error_;
};

}  // namespace chanbox
