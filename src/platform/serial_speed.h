#pragma once
// The speeds a serial line can be set to, and their termios constants.

#include <termios.h>

#include <optional>

namespace chanbox {

/// The termios constant of a speed in bit/s, if there is one.
std::optional<speed_t> SpeedConstant(int baud_rate);
/// The speed in bit/s of a termios constant, if it is one of the known speeds.
std::optional<int> BaudRateOf(speed_t speed);
/// Whether a serial line can be set to this speed in bit/s.
bool IsSerialSpeed(int baud_rate);

}  // namespace chanbox
