#pragma once
// A serial line on another machine, behind a server such as ser2net: "rfc2217://HOST:PORT"
// speaks telnet's COM-PORT-OPTION, so that the speed is set over there and confirmed, and
// "tcp://HOST:PORT" carries the bytes as they are at the server's own speed. Used like the
// serial port: a connection that breaks is a line that hung up, connecting again is the reopen.

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/com_port_client.h"
#include "platform/network_address.h"
#include "platform/serial_port.h"
#include "platform/tcp_connection.h"

namespace chanbox {

class NetworkPort : public SerialPort {
 public:
  explicit NetworkPort(NetworkTimeouts timeouts = {});
  ~NetworkPort() override;

  /// Connects to the server. rfc2217:// then asks for the speed, 8N1, no flow control, DTR on
  /// and RTS off, and waits (bounded) for the speed and the framing to be confirmed; what
  /// came before is thrown away, as a serial port's queues are flushed. No lock is taken: the
  /// server has its own. Throws PortError "Cannot connect to ADDRESS: REASON".
  void Open(const std::string& device, int baud_rate) override;
  /// tcp://: that the speed is the server's.
  std::vector<std::string> OpenNotes() const override { return notes_; }
  /// False for tcp://, whose line runs at the server's speed.
  bool SetsSpeed() const override { return address_.kind != PortAddress::Kind::kRawTcp; }
  void Close() override;
  bool IsOpen() const override { return connection_ != nullptr; }
  /// Sends the bytes (0xFF doubled for telnet) at once. Throws PortError.
  void Write(std::span<const uint8_t> bytes) override;
  /// The next byte of the line. Throws PortError on a timeout, a line error the server
  /// notified, and a connection that was closed or broke, naming the address.
  uint8_t ReadByte(std::chrono::milliseconds timeout) override;
  int WaitingCount() override;
  /// What the server last notified of the line and modem state (rfc2217:// only), with Data
  /// Ready for bytes waiting and Timeout after a read that timed out.
  uint16_t StatusWord() override;

 private:
  struct OpenFailure {
    std::string reason;
    bool server_closed = false;  // it ended the connection (a device still busy over there)
  };
  /// RFC 2217's setting up of the line on the new connection; what went wrong, if anything.
  std::optional<OpenFailure> Negotiate(int baud_rate);
  /// tcp://: the connection the server ends right after accepting it, with what it said.
  std::optional<OpenFailure> AwaitRawRefusal();
  /// Hands a chunk from the server to the telnet client (or straight to the bytes read).
  void TakeReceived(const TcpConnection::Received& received);
  /// Takes what the system already holds, without waiting.
  void TakeWaiting();
  [[noreturn]] void FailNotOpen(const char* what) const;
  [[noreturn]] void FailClosed() const;
  [[noreturn]] void FailBroken(int error_number) const;
  /// " (it said: Port already in use)" when the server's last bytes were a line of text.
  std::string LastWords() const;

  NetworkTimeouts timeouts_;
  PortAddress address_;
  std::unique_ptr<TcpConnection> connection_;
  std::optional<ComPortClient> telnet_;  // rfc2217:// only
  std::vector<std::string> notes_;
  std::deque<uint8_t> received_;
  std::string tail_;  // the last bytes the server sent as data, for LastWords
  bool closed_by_server_ = false;
  bool line_error_ = false;
  bool last_read_timed_out_ = false;
};

}  // namespace chanbox
