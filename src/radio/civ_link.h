#pragma once
// The CI-V link to the receiver: the serial port it owns, the two addresses, the device and
// speed, and the exchange of one frame for its answer. The bus is one shared line, so every
// frame sent comes back as its echo before the receiver answers, and frames of other devices
// (a receiver's transceive broadcasts, other controllers and radios) come and go between them:
// an answer is the frame from the receiver to this controller that fits the exchange, never
// merely the next frame.

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "radio/civ_frame.h"
#include "radio/link_trace.h"
#include "seam/clock.h"
#include "seam/serial_port.h"

namespace chanbox {

/// A read gives up after this long without a byte: longer than the slowest frame at
/// 300 bit/s (11 bytes, 0.37 s) plus the receiver's answer time.
inline constexpr std::chrono::milliseconds kReadTimeout{1000};
// An exchange's answer has kReadTimeout from the frame's writing, and on top the time each
// byte that came meanwhile takes at the line's speed: a bus busy at its speed never runs short
// of it, a line that brings bytes slower than that and never the answer does. (The frame
// length and kMaxPassedOverFrames bound the bytes of an exchange, this its time.)
/// The speed those bytes are timed by on a line whose speed is set elsewhere (raw TCP): the
/// slowest a CI-V line runs, so that no server's line is cut short.
inline constexpr int kSlowestLineSpeed = 300;
/// Bytes found waiting when input is thrown away are a flood when they are more than the line
/// can carry since it was last read, twice over, plus this: a few frames in flight.
inline constexpr int kWaitingAllowance = 1024;
/// The speed a flood is judged by on a line whose speed is set elsewhere: the fastest a CI-V
/// line runs, so that no server's line counts as one.
inline constexpr int kFastestLineSpeed = 115200;
/// Frames on the bus that are neither the echo nor the answer, passed over while one exchange
/// waits, before it gives up: a bus that busy leaves no room for the receiver's answer.
inline constexpr int kMaxPassedOverFrames = 16;

/// What an exchange waits for after the echo.
enum class AnswerKind {
  kAcknowledgement,  // OK or NG
  kData,             // the command's own frame with its data, or NG in its place
  kAny,              // whatever the receiver sends this controller next
};

/// How long an answer is after the echo, an NG aside: `shortest` the fewest bytes it can have,
/// `usual` what it has most of the time; 0 when not known. The port is told, so that it can
/// take the echo and the answer in few reads.
struct AnswerLength {
  int shortest = 0;
  int usual = 0;
};

/// What the data of a command's own answer (AnswerKind::kData) begins with: one of `prefixes`,
/// or anything where there are none. A record's answer names its sub-command and memory, so
/// that a record for another memory, or one that came after its read gave up, is passed over
/// and never taken for the record asked.
struct AnswerData {
  std::vector<Bytes> prefixes;
  bool Fits(std::span<const uint8_t> data) const;
};

struct CivAnswer {
  Verdict verdict = Verdict::kNone;  // OK or NG; kNone for a data frame
  CivFrame frame;
};

/// No echo or no answer came: the port gave a timeout, or too many other frames passed.
struct NoAnswer : PortError {
  NoAnswer(const std::string& what, bool echo_came) : PortError(what), echo_came(echo_came) {}
  bool echo_came;  // the frame came back from the bus: the line works, the receiver is silent
};

class CivLink {
 public:
  /// The port is not opened here. `clock` times the answers and what waits on the line.
  CivLink(SerialPort& port, Clock& clock, uint8_t radio_address, uint8_t controller_address)
      : port_(port),
        clock_(clock),
        radio_address_(radio_address),
        controller_address_(controller_address) {}
  /// The same device, speed and addresses over another port (a probe's).
  CivLink(SerialPort& port, const CivLink& settings);
  CivLink(const CivLink&) = delete;
  CivLink& operator=(const CivLink&) = delete;

  uint8_t radio_address() const { return radio_address_; }
  uint8_t controller_address() const { return controller_address_; }
  /// A receiver set to another address than its model's (or, for a probe, another receiver).
  void SetRadioAddress(uint8_t address) { radio_address_ = address; }

  void SetDevice(std::string device) { device_ = std::move(device); }
  const std::string& device() const { return device_; }
  /// The speed of the last open (or of the last try to open).
  int baud_rate() const { return baud_rate_; }

  /// Opens the device at the speed. Throws PortError.
  void Open(int baud_rate);
  /// Opens the device again at the speed of the last open. Throws PortError.
  void Reopen();
  void Close();
  SerialPort& port() { return port_; }
  bool IsOpen() const { return port_.IsOpen(); }
  /// What the last open had to tell besides success (SerialPort::OpenNotes).
  std::vector<std::string> OpenNotes() const { return port_.OpenNotes(); }

  /// Where every frame and event goes besides the line; none when null.
  void SetTrace(LinkTrace* trace) { trace_ = trace; }
  LinkTrace* trace() const { return trace_; }
  /// Tells the trace of an event of the link's own (a recovery).
  void TraceEvent(std::string_view what);

  /// Sends the command with its data to the receiver and returns its answer, the echo read
  /// first. Frames that are not the echo or the answer are passed over; a data answer is the
  /// command's own frame whose data `answer` fits. Throws NoAnswer when the echo or the answer
  /// does not come (no byte for kReadTimeout, too many other frames, or the answer's time up
  /// with other bytes coming), PortError on every error of the port.
  CivAnswer Exchange(uint8_t command, const Bytes& data, AnswerKind kind,
                     AnswerLength expected = {}, const AnswerData& answer = {});
  const FrameTraces& traces() const { return traces_; }

  /// Throws away what is waiting on the port, without waiting for more. Throws PortError when
  /// it was far more than the line can have carried since it was last read: a flood.
  void DiscardInput();
  /// Bytes read from the port since the link was made, thrown away ones included: whether the
  /// line carried anything between two moments.
  uint64_t bytes_read() const { return bytes_read_; }

 private:
  /// Traces the frame, then writes header, command, data, FD. Throws PortError.
  void Send(const CivFrame& frame);
  /// One frame read byte by byte up to and including FD, within the answer's time. Throws
  /// PortError after kMaxFrameLength bytes without FD, PortTimeout when the time is up, and on
  /// every error of the port.
  Bytes ReadFrame();
  /// The next byte within the answer's time, which it lengthens by its own. Throws PortTimeout
  /// when the time is up.
  uint8_t ReadAnswerByte();
  /// 10 bits at the speed the line's bytes are timed by: `speed` where the port sets it.
  std::chrono::nanoseconds ByteTime(int speed_set_elsewhere) const;
  /// True when the frame read is the answer the exchange waits for.
  bool Fits(const std::optional<CivFrame>& frame, uint8_t command, AnswerKind kind,
            const AnswerData& answer) const;
  /// Opens the port, telling the trace as `what` ("open", "reopen"). Throws PortError.
  void OpenTraced(std::string_view what, int baud_rate);
  /// Traces a frame passed over and returns how many were, this one included (`passed`
  /// before it); throws NoAnswer once there were too many.
  int PassOver(const Bytes& bytes, int passed, bool echo_came);

  SerialPort& port_;
  Clock& clock_;
  uint8_t radio_address_;
  uint8_t controller_address_;
  std::string device_;
  int baud_rate_ = 0;
  int opened_at_ = 0;  // the speed of the last open that succeeded, for the trace
  FrameTraces traces_;
  LinkTrace* trace_ = nullptr;
  uint64_t bytes_read_ = 0;
  // When the line was last read (or opened), for what may wait on it since.
  std::chrono::steady_clock::time_point last_read_at_{};
  // The exchange under way: when it began, the bytes read since, and when its time is up.
  std::chrono::steady_clock::time_point exchange_began_{};
  int exchange_bytes_ = 0;
  std::chrono::steady_clock::time_point answer_due_{};
};

}  // namespace chanbox
