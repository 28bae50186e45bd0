#pragma once
// ser2net (Debian's package, version 4) in front of a simulated receiver, as a listener runs it
// on a small computer beside the radio: a telnet(rfc2217) accepter and a raw TCP accepter on
// the same serial device, each on a free port of 127.0.0.1, from a configuration of its own.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace chanbox::e2e {

/// A port of 127.0.0.1 that nothing listens on now (the system's choice, let go at once).
uint16_t FreeLoopbackPort();

class Ser2netServer {
 public:
  /// ser2net holds what comes from the serial line for two characters' time (1 ms at least)
  /// before sending it on, unless its "chardelay" option is false, as the README's
  /// configuration has it.
  enum class CharDelay { kOff, kSer2netDefault };

  /// True when /usr/sbin/ser2net is there to run.
  static bool Installed();

  /// Writes the configuration into `directory` for `device` (a path that ser2net opens at each
  /// connection), the raw accepter's line set to `raw_baud` 8N1, and starts ser2net. Throws
  /// std::runtime_error when it does not come to listen.
  Ser2netServer(const std::string& directory, const std::string& device, int raw_baud,
                CharDelay char_delay = CharDelay::kOff);
  /// Stops it (SIGTERM, then SIGKILL if it lingers).
  ~Ser2netServer();
  Ser2netServer(const Ser2netServer&) = delete;
  Ser2netServer& operator=(const Ser2netServer&) = delete;

  /// "rfc2217://127.0.0.1:PORT" and "tcp://127.0.0.1:PORT".
  std::string Rfc2217Address() const;
  std::string RawAddress() const;

  /// Ends the server: its connections close, and nothing listens on its ports.
  void Stop();
  /// Starts it again on the same ports. Throws std::runtime_error as the constructor does.
  void Start();
  /// What it wrote, for failure messages.
  std::string Output() const;

 private:
  void WriteConfiguration() const;
  bool Listening() const;

  std::string directory_;
  std::string device_;
  int raw_baud_;
  CharDelay char_delay_;
  uint16_t rfc2217_port_ = 0;
  uint16_t raw_port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace chanbox::e2e
