// The labels of the port status word.

#include "radio/port_status.h"

#include <gtest/gtest.h>

namespace chanbox {
namespace {

using Labels = std::vector<std::string>;

TEST(PortStatusLabels, ListTheSetBitsLineStatusFirst) {
  const std::vector<std::pair<uint16_t, Labels>> cases = {
      {0x0000, {}},
      {0x6000, {"Transfer holding register empty", "Transfer shift register empty"}},
      {1 << 4 | 1 << 5 | 1 << 7 | 1 << 8 | 1 << 13 | 1 << 14,
       {"Data Ready", "Transfer holding register empty", "Transfer shift register empty", "CTS",
        "DSR", "RD"}},
      {0xFFFF,
       {"Data Ready", "Overrun Error", "Parity Error", "Framing Error", "Break-detect Error",
        "Transfer holding register empty", "Transfer shift register empty", "Timeout Error",
        "CTS change", "DSR change", "Trailing-edge ring detector", "RD change", "CTS", "DSR", "RI",
        "RD"}},
  };
  for (const auto& [word, labels] : cases) EXPECT_EQ(PortStatusLabels(word), labels) << word;
}

}  // namespace
}  // namespace chanbox
