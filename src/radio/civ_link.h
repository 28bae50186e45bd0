#pragma once
// The CI-V link to the receiver: the serial port it owns, the two addresses and the frame
// header made of them, the device and speed, and the traces of the last frames each way.

#include <array>
#include <chrono>
#include <cstdint>
#include <string>

#include "platform/serial_port.h"
#include "radio/civ_frame.h"

namespace chanbox {

/// A read gives up after this long without a byte: longer than the slowest frame at
/// 300 bit/s (11 bytes, 0.37 s) plus the receiver's answer time.
inline constexpr std::chrono::milliseconds kReadTimeout{1000};

/// Entry n is n in packed BCD (45 -> 0x45); the data byte of the select-memory command.
using BcdTable = std::array<uint8_t, 100>;
BcdTable MakeBcdTable();

/// The length of the answer a frame brings after its echo: `shortest` is the fewest bytes it
/// can have (an NG aside), `usual` what it has most of the time. 0: not known.
struct AnswerLength {
  int shortest = 0;
  int usual = 0;
};

/// The traces of the last frame sent and the last frame judged, as the NG screen shows them.
struct FrameTraces {
  std::string message_out;   // " FE FE 8 F1 ..."
  std::string message_back;  // " FE FE F1 8 FA FD"
};

class CivLink {
 public:
  /// Addresses 08 (receiver) and F1 (controller); the port is not opened here.
  explicit CivLink(SerialPort& port) : port_(port) { SetAddresses(0x08, 0xF1); }
  /// The same device, speed and addresses over another port (a probe's).
  CivLink(SerialPort& port, const CivLink& settings);
  CivLink(const CivLink&) = delete;
  CivLink& operator=(const CivLink&) = delete;

  void SetAddresses(uint8_t radio, uint8_t controller);
  uint8_t radio_address() const { return radio_address_; }
  uint8_t controller_address() const { return controller_address_; }
  /// FE FE, receiver address, controller address.
  const Bytes& frame_header() const { return frame_header_; }

  void SetDevice(std::string device) { device_ = std::move(device); }
  const std::string& device() const { return device_; }
  /// The speed of the last open (or of the last try to open).
  int baud_rate() const { return baud_rate_; }

  /// Opens the device at the speed. Throws PortError.
  void Open(int baud_rate);
  /// Opens the device again at the speed of the last open. Throws PortError.
  void Reopen() { Open(baud_rate_); }
  void Close() { port_.Close(); }
  SerialPort& port() { return port_; }

  /// Traces the frame, then writes header, command, data, FD. With the length of the answer
  /// read after the echo, the port is told to expect the echo and that answer. Throws
  /// PortError.
  void Send(uint8_t command, const Bytes& data, AnswerLength answer = {});
  /// One frame read byte by byte up to and including FD. Throws PortError after
  /// kMaxFrameLength bytes without FD, and on every error of the port.
  Bytes ReadFrame();
  /// Reads one frame, traces it as the last message back and judges it (first of FA/FB
  /// counts). Throws PortError.
  Verdict ReadReply();
  /// Takes `frame` (as read, FD included) as the last message back: an NG that came in place
  /// of a data frame.
  void TraceBack(const Bytes& frame);
  const FrameTraces& traces() const { return traces_; }

  /// Throws away what is waiting on the port, without waiting for more.
  void DiscardInput();
  /// One byte from the port, waiting at most kReadTimeout. Throws PortError.
  uint8_t ReadByte() { return port_.ReadByte(kReadTimeout); }

 private:
  SerialPort& port_;
  uint8_t radio_address_ = 0;
  uint8_t controller_address_ = 0;
  Bytes frame_header_;
  std::string device_;
  int baud_rate_ = 0;
  FrameTraces traces_;
};

}  // namespace chanbox
