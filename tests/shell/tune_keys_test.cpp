// The menu's operations on the receiver outside the transfers: the tune keys and the scan
// test, against the receiver model.

#include "shell/tune_keys.h"

#include <gtest/gtest.h>

#include <cmath>

#include "radio/simulated_receiver.h"
#include "shell/scan_test.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

TEST(ReadCurrentFrequencyMode, AsksForFrequencyThenModeReadingEachEchoFirst) {
  SimulatedReceiver radio;
  radio.receiver.SetMemory(36, 430.025_MHz, kModeFmn);
  radio.receiver.Receive(Bytes{0xFE, 0xFE, 0x08, 0xE0, 0x08, 0x36, 0xFD});
  const TunedTo tuned = ReadCurrentFrequencyMode(radio.state);
  EXPECT_EQ(tuned.frequency, 430.025f);
  EXPECT_EQ(tuned.mode, kModeFmn);
  EXPECT_EQ(radio.port.written(),
            (Bytes{0xFE, 0xFE, 0x08, 0xF1, 0x03, 0xFD, 0xFE, 0xFE, 0x08, 0xF1, 0x04, 0xFD}));
  EXPECT_TRUE(radio.port.incoming().empty());
}

TEST(SetFrequencyMode, SendsNothingOutsideTheReceiversRange) {
  for (float frequency : {24.9999f, 1000.0001f, 0.0f, -145.5f, 1296.2f, std::nanf("")}) {
    SimulatedReceiver radio;
    SetFrequencyMode(radio.state, frequency, kModeFm);
    EXPECT_TRUE(radio.port.written().empty()) << frequency;
  }
}

TEST(SetFrequencyMode, SetsTheFrequencyAndOnlyAModeFromOneToFour) {
  struct Case {
    float frequency;
    ModeCode mode;
    std::vector<Bytes> frames;
    sim::Hertz tuned;
  };
  const std::vector<Case> cases = {
      {25.0f,
       kModeNone,
       {{0xFE, 0xFE, 0x08, 0xF1, 0x05, 0x00, 0x00, 0x00, 0x25, 0x00, 0xFD}},
       25.0_MHz},
      {1000.0f,
       7,
       {{0xFE, 0xFE, 0x08, 0xF1, 0x05, 0x00, 0x00, 0x00, 0x00, 0x10, 0xFD}},
       1000.0_MHz},
      {145.5f,
       kModeFmn,
       {{0xFE, 0xFE, 0x08, 0xF1, 0x05, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD},
        {0xFE, 0xFE, 0x08, 0xF1, 0x06, 0x05, 0x02, 0xFD}},
       145.5_MHz},
  };
  for (const Case& set : cases) {
    SimulatedReceiver radio;
    SetFrequencyMode(radio.state, set.frequency, set.mode);
    EXPECT_EQ(radio.receiver.frames_received, set.frames) << set.frequency;
    EXPECT_EQ(radio.receiver.frequency_hz(), set.tuned);
    EXPECT_TRUE(radio.port.incoming().empty()) << "echo and answer both read";
  }
}

TEST(SetFrequencyMode, ShowsTheNgScreenWhenTheReceiverRefuses) {
  SimulatedReceiver radio;
  radio.receiver.faults.ng_commands = {0x05};
  radio.fakes.keyboard.Type("x");
  SetFrequencyMode(radio.state, 145.5f, kModeNone);
  EXPECT_EQ(radio.fakes.keyboard.Remaining(), 0u);
  EXPECT_NE(radio.fakes.screen.ToString().find("*** ERROR ***"), std::string::npos);
}

TEST(ScanCommandTest, EmptiesTheInputThenShowsTheEchoAndTheAnswer) {
  SimulatedReceiver radio;
  radio.port.incoming().assign({0x01, 0x02, 0x03, 0x04, 0x05});
  radio.fakes.screen.MoveTo(3, 1);
  radio.fakes.keyboard.Type("k");
  ScanCommandTest(radio.state);
  EXPECT_EQ(radio.port.written(), (Bytes{0xFE, 0xFE, 0x08, 0xF1, 0x0E, 0x42, 0xFD}));
  EXPECT_EQ(radio.fakes.screen.RowText(3).substr(0, 20), "FE FE 8 F1 E 42 FD  ");
  EXPECT_EQ(radio.fakes.screen.RowText(4).substr(0, 18), "FE FE F1 8 FB FD  ");
  EXPECT_EQ(radio.fakes.keyboard.Remaining(), 0u);
}

TEST(ScanCommandTest, ASilentReceiverIsAPortErrorForTheMenuToShow) {
  SimulatedReceiver radio;
  radio.receiver.faults.silence = sim::ReceiverFaults::Silence::kSilent;
  EXPECT_THROW(ScanCommandTest(radio.state), PortError);
}

}  // namespace
}  // namespace chanbox::testing
