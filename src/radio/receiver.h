#pragma once
// The receiver as chanbox talks to it: one object that owns the CI-V link, knows the model it
// talks to, recovers the line while a transfer runs and tells the observer what happens.
// Every operation is a few exchanges of a frame for the receiver's answer (see civ_link.h);
// none of them draws or waits for the operator.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "base/failure.h"
#include "base/frequency.h"
#include "base/mode.h"
#include "radio/civ_link.h"
#include "radio/memory_content.h"
#include "radio/memory_protocol.h"
#include "radio/receiver_description.h"
#include "radio/receiver_exchanges.h"
#include "radio/transfer_observer.h"
#include "seam/clock.h"
#include "seam/serial_port.h"

namespace chanbox {

/// Recoveries in a row, without one attempt completing cleanly, before the receiver is taken
/// as not answering.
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

/// The frames of the scan command, as they came: its echo and the receiver's answer.
struct ScanFrames {
  Bytes echo;
  Bytes answer;
};

struct LineProbe;
struct ProbeTarget;
enum class ProbeSpeeds;

class Receiver : private ReceiverExchanges {
 public:
  /// Nothing is opened here. The observer is told of every NG answer and recovery. The
  /// memories go over the protocol the model's description names.
  Receiver(SerialPort& port, Clock& clock, const ReceiverDescription& model);
  /// The same for a receiver set to another address than its model's factory one: every frame
  /// goes to `address`, and only its answers are taken.
  Receiver(SerialPort& port, Clock& clock, const ReceiverDescription& model, uint8_t address);
  Receiver(const Receiver&) = delete;
  Receiver& operator=(const Receiver&) = delete;

  const ReceiverDescription& model() const { return model_; }

  void SetDevice(std::string device) { link_.SetDevice(std::move(device)); }
  const std::string& device() const override { return link_.device(); }
  int baud_rate() const { return link_.baud_rate(); }
  /// Opens the device at the speed. Throws PortError.
  void Open(int baud_rate) { link_.Open(baud_rate); }
  void Close() { link_.Close(); }
  /// Opens the device again at the speed of the last open. Throws PortError.
  void Reopen() { link_.Reopen(); }
  bool IsOpen() const { return link_.IsOpen(); }
  /// What the last open had to tell besides success (SerialPort::OpenNotes).
  std::vector<std::string> OpenNotes() const { return link_.OpenNotes(); }
  /// Where every frame and port event goes besides the line; none when null.
  void SetTrace(LinkTrace* trace) { link_.SetTrace(trace); }
  /// The receiver's address on the bus: its model's until set, as the device is, for a
  /// receiver set to another.
  uint8_t address() const { return link_.radio_address(); }
  void SetAddress(uint8_t address) { link_.SetRadioAddress(address); }
  /// The traces of the last frame sent and the last answer judged.
  const FrameTraces& traces() const { return link_.traces(); }

  /// Who is told what happens; a quiet observer when none was set. The observer must outlive
  /// its use; ObserverScope sets one for a while.
  TransferObserver& observer() { return *observer_; }
  class ObserverScope {
   public:
    ObserverScope(Receiver& receiver, TransferObserver& observer)
        : receiver_(receiver), previous_(receiver.observer_) {
      receiver.observer_ = &observer;
    }
    ~ObserverScope() { receiver_.observer_ = previous_; }
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;

   private:
    Receiver& receiver_;
    TransferObserver* previous_;
  };

  // The operations. Each makes its exchanges once; a port error throws PortError, an NG is
  // told to the observer with both traces and returned as a refusal.

  /// What the memory holds; nullopt when the receiver refused to tell (the IC-R7000's protocol:
  /// select_read_protocol.h).
  std::optional<MemoryContent> ReadMemory(int memory) { return memories_->ReadMemory(memory); }
  /// Stores the frequency (one the model can set: any other is refused unsent) and the mode
  /// with its filter in the memory.
  WriteResult WriteMemory(int memory, Frequency frequency, ModeCode mode,
                          FilterCode filter = kFilterNone) {
    return memories_->WriteMemory(memory, MemoryContent{frequency, mode, filter});
  }
  /// Stores the channel whole: on a memory-content receiver its record (MemoryContent::record,
  /// or the model's default record) with what the channel changes replaced (RecordToWrite,
  /// record_codec.h); elsewhere its frequency, mode and filter.
  WriteResult WriteContent(int memory, const MemoryContent& content) {
    return memories_->WriteMemory(memory, content);
  }
  /// Clears the memory. False when refused, and for a model without memory clear, for which
  /// nothing is sent.
  bool ClearMemory(int memory) { return memories_->ClearMemory(memory); }
  /// Whether the receiver takes the memory's number at all: false when it refuses it (a scan
  /// edge the receiver does not have), or the model cannot name it.
  bool HasMemory(int memory) { return memories_->HasMemory(memory); }
  /// The receiver's current frequency and mode; nullopt when refused.
  std::optional<MemoryContent> ReadTuned();
  /// Sets the current frequency and, when it is one the receiver can be set to, the mode.
  /// Nothing is sent for a frequency CI-V cannot set. False when refused.
  bool SetTuned(Frequency frequency, ModeCode mode);
  /// The scan command (42, start scanning), after what waits on the line is thrown away.
  ScanFrames Scan();

  // Transfers: a run of operations with the line recovered under them.

  /// Starts a transfer: the count of recoveries afresh, the line emptied of what waits on it.
  /// Throws TransferAborted when the line cannot be made to work.
  void BeginTransfer();
  /// Runs `attempt` (the operations of one channel) and returns what it returns. After a port
  /// error inside it the error is recovered (the observer told, the port closed and reopened,
  /// what the line still holds thrown away) and the attempt made again from its start: every
  /// operation of a channel can be made twice without harm. An attempt that comes through
  /// starts the count of recoveries in a row afresh; at kMaxConsecutiveRecoveries, or when the
  /// port cannot be reopened, TransferAborted ends the transfer. A hang-up after the reopen,
  /// before the line carried a byte, is the same hang-up (a device that opens before its line
  /// is back, a server that accepts before it finds its device gone): the recovery goes on
  /// within its patience, and is counted and told once.
  template <typename Attempt>
  auto Recovering(Attempt attempt) -> decltype(attempt());
  /// Port errors recovered (the port reopened) since the transfer began.
  int recoveries() const { return total_recoveries_; }

 private:
  // The speed probe tries other speeds and addresses over the link's own port.
  friend LineProbe ProbeLine(Receiver& receiver, const std::vector<ProbeTarget>& targets,
                             const std::vector<int>& speeds, ProbeSpeeds which);
  CivLink& link() { return link_; }

  /// One exchange; an NG is told to the observer.
  CivAnswer Exchange(uint8_t command, const Bytes& data, AnswerKind kind,
                     AnswerLength expected) override;
  CivAnswer ExchangeFor(uint8_t command, const Bytes& data, const AnswerData& answer,
                        AnswerLength expected) override;
  void RecordRejected(int memory, const std::string& why) override {
    observer_->RecordRejected(memory, why);
  }
  /// Recovers the error of an attempt: a new recovery, or the one under way going on.
  void Recover(const PortError& error);
  /// Tells the observer, closes and reopens. Throws TransferAborted at the bound or when the
  /// port cannot be reopened.
  void RecoverPortError(const std::string& error);
  /// The recovery under way goes on after the line hung up again before it carried a byte:
  /// closes and reopens within the recovery's patience, nothing counted or told. Throws
  /// TransferAborted when the patience is spent.
  void ContinueRecovery(const std::string& error);
  /// Opens the port again, retrying until `give_up_at`. Throws TransferAborted.
  void ReopenPort(std::chrono::steady_clock::time_point give_up_at);

  const ReceiverDescription& model_;
  CivLink link_;
  Clock& clock_;
  std::unique_ptr<MemoryProtocol> memories_;
  TransferObserver quiet_;
  TransferObserver* observer_ = &quiet_;
  int consecutive_recoveries_ = 0;
  int total_recoveries_ = 0;
  /// Set by a recovery's reopen until an attempt comes through: the bytes the link had read
  /// then, and when the recovery's patience ends.
  std::optional<uint64_t> bytes_at_reopen_;
  std::chrono::steady_clock::time_point recovery_gives_up_at_{};
};

template <typename Attempt>
auto Receiver::Recovering(Attempt attempt) -> decltype(attempt()) {
  for (bool retry = false;; retry = true) {
    try {
      // An answer that came after its read gave up must not be taken for the next one's.
      if (retry) link_.DiscardInput();
      if constexpr (std::is_void_v<decltype(attempt())>) {
        attempt();
        consecutive_recoveries_ = 0;
        bytes_at_reopen_.reset();
        return;
      } else {
        auto result = attempt();
        consecutive_recoveries_ = 0;
        bytes_at_reopen_.reset();
        return result;
      }
    } catch (const PortError& error) {
      Recover(error);
    }
  }
}

}  // namespace chanbox
