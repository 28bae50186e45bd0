#pragma once
// The speeds a serial line can be set to, and their termios constants.

#include <optional>
#include <vector>

namespace chanbox {

/// A termios speed constant (speed_t, kept out of this header so that termios stays in the
/// platform's .cpp files).
using SpeedCode = unsigned int;

/// The termios constant of a speed in bit/s, if there is one.
std::optional<SpeedCode> SpeedConstant(int baud_rate);
/// The speed in bit/s of a termios constant, if it is one of the known speeds.
std::optional<int> BaudRateOf(SpeedCode speed);
/// Whether a serial line can be set to this speed in bit/s.
bool IsSerialSpeed(int baud_rate);
/// Every speed a serial line can be set to, slowest first.
std::vector<int> SerialSpeeds();

}  // namespace chanbox
