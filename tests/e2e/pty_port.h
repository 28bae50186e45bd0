#pragma once
// A plain pseudo-terminal pair that stands in for the serial port when no receiver is needed:
// the program opens the device path, the test reads and writes the other side.

#include <chrono>
#include <string>

namespace chanbox::e2e {

class PtyPort {
 public:
  PtyPort();
  ~PtyPort();
  PtyPort(const PtyPort&) = delete;
  PtyPort& operator=(const PtyPort&) = delete;

  /// The device the program is to open as its port.
  const std::string& DevicePath() const { return device_path_; }
  /// The line speed the program has set on the device, in bit/s.
  int BaudRate() const;
  /// What the program has sent: waits until `count` bytes have come or the timeout passes,
  /// and returns what came.
  std::string Read(size_t count, std::chrono::milliseconds timeout);
  /// Everything the program sent within `quiet` of the previous byte.
  std::string ReadAvailable(std::chrono::milliseconds quiet);
  /// Bytes as if the receiver had sent them.
  void Write(const std::string& bytes);

 private:
  int master_fd_ = -1;
  int slave_fd_ = -1;  // held so that the line stays up while the program reopens it
  std::string device_path_;
};

}  // namespace chanbox::e2e
