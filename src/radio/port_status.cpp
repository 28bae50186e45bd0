#include "radio/port_status.h"

#include <array>

namespace chanbox {
namespace {

struct StatusLabel {
  int bit;
  const char* label;
};

// Line status (high byte) first, then modem status (low byte), each from bit 0 up.
constexpr std::array<StatusLabel, 16> kStatusLabels = {{
    {8, "Data Ready"},
    {9, "Overrun Error"},
    {10, "Parity Error"},
    {11, "Framing Error"},
    {12, "Break-detect Error"},
    {13, "Transfer holding register empty"},
    {14, "Transfer shift register empty"},
    {15, "Timeout Error"},
    {0, "CTS change"},
    {1, "DSR change"},
    {2, "Trailing-edge ring detector"},
    {3, "RD change"},
    {4, "CTS"},
    {5, "DSR"},
    {6, "RI"},
    {7, "RD"},
}};

}  // namespace

std::vector<std::string> PortStatusLabels(uint16_t status_word) {
  std::vector<std::string> labels;
  for (const StatusLabel& entry : kStatusLabels) {
    if (status_word & (1u << entry.bit)) labels.emplace_back(entry.label);
  }
  return labels;
}

}  // namespace chanbox
