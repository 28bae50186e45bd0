#include "platform/serial/serial_speed.h"

#include <termios.h>

#include <array>
#include <type_traits>
#include <utility>

namespace chanbox {
namespace {

constexpr std::array<std::pair<int, speed_t>, 17> kSpeeds = {{
    {50, B50},
    {75, B75},
    {110, B110},
    {134, B134},
    {150, B150},
    {200, B200},
    {300, B300},
    {600, B600},
    {1200, B1200},
    {1800, B1800},
    {2400, B2400},
    {4800, B4800},
    {9600, B9600},
    {19200, B19200},
    {38400, B38400},
    {57600, B57600},
    {115200, B115200},
}};

}  // namespace

static_assert(std::is_same_v<SpeedCode, speed_t>, "SpeedCode must be termios' speed_t");

std::optional<SpeedCode> SpeedConstant(int baud_rate) {
  for (const auto& [rate, constant] : kSpeeds) {
    if (rate == baud_rate) return constant;
  }
  if (baud_rate == 230400) return B230400;
  return std::nullopt;
}

std::optional<int> BaudRateOf(SpeedCode speed) {
  for (const auto& [rate, constant] : kSpeeds) {
    if (constant == speed) return rate;
  }
  if (speed == B230400) return 230400;
  return std::nullopt;
}

bool IsSerialSpeed(int baud_rate) { return SpeedConstant(baud_rate).has_value(); }

std::vector<int> SerialSpeeds() {
  std::vector<int> speeds;
  for (const auto& [rate, constant] : kSpeeds) speeds.push_back(rate);
  speeds.push_back(230400);
  return speeds;
}

}  // namespace chanbox
