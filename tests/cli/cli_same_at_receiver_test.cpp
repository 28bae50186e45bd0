// One rule for "the same frequency" wherever the receiver is concerned: what restore sends, what
// --verify reads back and what diff compares with the receiver agree on a frequency file that
// holds more digits than the set-frequency frame carries.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/cli_fixture.h"

namespace chanbox::testing {
namespace {

// No terminal to ask on: the restore says --yes.
class CliSameAtReceiver : public CliFixture, public ::testing::Test {
 protected:
  CliSameAtReceiver() { answer = std::nullopt; }

  // The data of each set-frequency frame the receiver was sent.
  std::vector<Bytes> SetFrequencyData() const {
    std::vector<Bytes> sets;
    for (const Bytes& frame : receiver.frames_received) {
      if (frame.size() == 11 && frame[4] == 0x05)
        sets.emplace_back(frame.begin() + 5, frame.end() - 1);
    }
    return sets;
  }
};

TEST_F(CliSameAtReceiver, RestoreVerifyAndDiffAgreeOnDigitsTheFrameDoesNotCarry) {
  // Below 100 MHz the frame drops a fifth decimal; from 100 MHz on it rounds to seven digits.
  files.files["fine.frq"] = "50.12346\tFM\r\n145.52506\tAM\r\n";
  ASSERT_EQ(Chanbox({"restore", "fine.frq", "--verify", "--yes"}), kCliSuccess) << err.str();
  const std::vector<Bytes> sets = SetFrequencyData();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[0], (Bytes{0x00, 0x34, 0x12, 0x50, 0x00}));  // 50.1234
  EXPECT_EQ(sets[1], (Bytes{0x00, 0x51, 0x52, 0x45, 0x01}));  // 145.5251
  EXPECT_NE(out.str().find("Verified 99 memories: the receiver holds what was written."),
            std::string::npos)
      << out.str() << err.str();

  EXPECT_EQ(Chanbox({"diff", "fine.frq", "radio"}), kCliSuccess) << out.str() << err.str();
  EXPECT_EQ(out.str(), "fine.frq and radio hold the same channels.\n");

  // What the receiver does not hold is still a difference.
  files.files["off.frq"] = "50.1235\tFM\r\n145.5250\tAM\r\n";
  EXPECT_EQ(Chanbox({"diff", "off.frq", "radio"}), kCliFailure) << err.str();
  EXPECT_EQ(out.str(),
            "memory 1: 50.1235 MHz FM in off.frq, 50.1234 MHz FM in radio (frequency)\n"
            "memory 2: 145.5250 MHz AM in off.frq, 145.5251 MHz AM in radio (frequency)\n"
            "2 memories differ between off.frq and radio.\n");
}

}  // namespace
}  // namespace chanbox::testing
