// Finding the speed a receiver answers at, against the in-process receiver behind a line that
// passes frames only at the receiver's own speed.

#include "radio/speed_probe.h"

#include <gtest/gtest.h>

#include "support/simulated_radio.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

using Outcome = SpeedProbe::Outcome;

// A line whose receiver runs at one speed: at any other the receiver hears noise and answers
// nothing, and the controller hears its own bytes back from the bus (plus `noise`, bytes a
// receiver at another speed may send that look like the start of a frame).
class OneSpeedLine : public SerialPort {
 public:
  OneSpeedLine(sim::SimulatedSerialPort& port, const sim::ReceiverModel& receiver,
               int receiver_baud, Bytes noise = {})
      : port_(port), receiver_(receiver), receiver_baud_(receiver_baud), noise_(std::move(noise)) {}
  void Open(const std::string& device, int baud_rate) override {
    port_.Open(device, baud_rate);
    baud_rate_ = baud_rate;
    opened_at_.push_back(baud_rate);
  }
  void Close() override { port_.Close(); }
  bool IsOpen() const override { return port_.IsOpen(); }
  void Write(std::span<const uint8_t> bytes) override {
    if (baud_rate_ == receiver_baud_) return port_.Write(bytes);
    if (receiver_.faults.silence == sim::ReceiverFaults::Silence::kSilent) return;  // no bus
    port_.incoming().insert(port_.incoming().end(), bytes.begin(), bytes.end());
    port_.incoming().insert(port_.incoming().end(), noise_.begin(), noise_.end());
  }
  uint8_t ReadByte(std::chrono::milliseconds timeout) override { return port_.ReadByte(timeout); }
  int WaitingCount() override { return port_.WaitingCount(); }
  uint16_t StatusWord() override { return port_.StatusWord(); }

  std::vector<int> opened_at_;

 private:
  sim::SimulatedSerialPort& port_;
  const sim::ReceiverModel& receiver_;
  int receiver_baud_;
  Bytes noise_;
  int baud_rate_ = 0;
};

struct ProbeCase {
  const char* name;
  int receiver_baud;
  sim::ReceiverFaults::Silence silence;
  Bytes noise;
  Outcome outcome;
  std::vector<int> speeds_tried;
  bool refusing = false;  // the receiver answers NG to every read
};

void PrintTo(const ProbeCase& test, std::ostream* out) { *out << test.name; }

class ProbeReceiverSpeedsTest : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeReceiverSpeedsTest, TriesTheSpeedsInOrderUntilOneIsAnswered) {
  const ProbeCase& test = GetParam();
  sim::ReceiverModel model;
  sim::SimulatedSerialPort port(model);
  model.faults.silence = test.silence;
  model.SetMemory(1, 145.5_sim_MHz, kModeFm);
  // The receiver tuned to 145.5 MHz FM: memory 1 selected.
  model.Receive(Bytes{0xFE, 0xFE, 0x08, 0xF1, 0x08, 0x01, 0xFD});
  if (test.refusing) model.faults.ng_commands = {0x03, 0x04};
  OneSpeedLine line(port, model, test.receiver_baud, test.noise);
  FakeClock clock;
  RecordingObserver observer;
  Receiver receiver(line, clock, kIcR7000);
  Receiver::ObserverScope observing(receiver, observer);
  receiver.SetDevice("/dev/ttyUSB0");

  SpeedProbe probe = ProbeReceiverSpeeds(receiver, {1200, 9600, 300, 2400, 4800, 19200});

  EXPECT_EQ(probe.outcome, test.outcome);
  EXPECT_EQ(line.opened_at_, test.speeds_tried);
  EXPECT_FALSE(port.IsOpen()) << "the probe leaves the port closed";
  EXPECT_TRUE(observer.events.empty()) << "the probe tells nobody";
  if (test.outcome == Outcome::kAnswers) {
    EXPECT_EQ(probe.baud_rate, test.receiver_baud);
    EXPECT_EQ(probe.frequency, Frequency::FromHz(145'500'000));
    EXPECT_EQ(probe.mode, kModeFm);
  } else if (test.outcome == Outcome::kRefuses) {
    EXPECT_EQ(probe.baud_rate, test.receiver_baud);
  } else {
    EXPECT_EQ(probe.baud_rate, 0);
  }
}

const std::vector<int> kAll = {1200, 9600, 300, 2400, 4800, 19200};

INSTANTIATE_TEST_SUITE_P(Cases, ProbeReceiverSpeedsTest,
                         ::testing::Values(ProbeCase{"FactorySpeedFirst",
                                                     1200,
                                                     sim::ReceiverFaults::Silence::kNone,
                                                     {},
                                                     Outcome::kAnswers,
                                                     {1200}},
                                           ProbeCase{"ThenNineThousandSixHundred",
                                                     9600,
                                                     sim::ReceiverFaults::Silence::kNone,
                                                     {},
                                                     Outcome::kAnswers,
                                                     {1200, 9600}},
                                           ProbeCase{"TheFastestLast",
                                                     19200,
                                                     sim::ReceiverFaults::Silence::kNone,
                                                     {},
                                                     Outcome::kAnswers,
                                                     kAll},
                                           ProbeCase{"RemoteSwitchOff",
                                                     1200,
                                                     sim::ReceiverFaults::Silence::kEchoOnly,
                                                     {},
                                                     Outcome::kEchoOnly,
                                                     kAll},
                                           ProbeCase{"SwitchedOff",
                                                     1200,
                                                     sim::ReceiverFaults::Silence::kSilent,
                                                     {},
                                                     Outcome::kNothing,
                                                     kAll},
                                           ProbeCase{"ARefusalIsAnAnswer",
                                                     9600,
                                                     sim::ReceiverFaults::Silence::kNone,
                                                     {},
                                                     Outcome::kRefuses,
                                                     {1200, 9600},
                                                     true},
                                           // A receiver at another speed sends bytes that frame as
                                           // FE .. FD: not an answer.
                                           ProbeCase{"NoiseIsNoAnswer",
                                                     4800,
                                                     sim::ReceiverFaults::Silence::kNone,
                                                     {0xFE, 0x3C, 0xFE, 0x00, 0xFD},
                                                     Outcome::kAnswers,
                                                     {1200, 9600, 300, 2400, 4800}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProbeReceiverSpeeds, ADeviceThatOpensAtNoSpeedIsAPortError) {
  SimulatedRadio radio;
  radio.receiver.Close();
  radio.port.FailOpens(6, "No such file or directory");
  EXPECT_THROW(ProbeReceiverSpeeds(radio.receiver, {1200, 9600, 300, 2400, 4800, 19200}),
               PortError);
}

TEST(OtherReceiverSpeeds, LeavesOutTheSpeedInForceAndKeepsTheOrder) {
  EXPECT_EQ(OtherReceiverSpeeds(kIcR7000, 9600), (std::vector<int>{1200, 300, 2400, 4800, 19200}));
  EXPECT_EQ(OtherReceiverSpeeds(kIcR7000, 1200), (std::vector<int>{9600, 300, 2400, 4800, 19200}));
}

// Each model's factory speed first, then each one's second, and so on, each speed once.
TEST(SpeedsOfModels, TakesTheFactorySpeedsFirst) {
  const ReceiverDescription* r7100 = FindReceiverModel("IC-R7100");
  EXPECT_EQ(SpeedsOfModels(std::vector{&kIcR7000}),
            (std::vector<int>{1200, 9600, 300, 2400, 4800, 19200}));
  EXPECT_EQ(SpeedsOfModels(std::vector{&kIcR7000, r7100}),
            (std::vector<int>{1200, 9600, 600, 300, 2400, 4800, 19200}));
  EXPECT_EQ(SpeedsOfModels(std::vector{r7100, &kIcR7000}),
            (std::vector<int>{1200, 600, 9600, 300, 2400, 4800, 19200}));
}

// The in-process receiver is an IC-R7000 at 08h: of the targets, only it answers, and the
// receiver is left at its own address whatever was tried.
TEST(ProbeLine, NamesTheTargetsThatAnswerAndLeavesTheAddressAsItWas) {
  SimulatedRadio radio;
  const ReceiverDescription& r7100 = *FindReceiverModel("IC-R7100");
  const std::vector<ProbeTarget> targets = {
      ProbeTarget::Factory(r7100), ProbeTarget::Factory(kIcR7000), {&r7100, 0x36}};
  LineProbe probe = ProbeLine(radio.receiver, targets, {9600, 1200}, ProbeSpeeds::kEveryTarget);
  ASSERT_EQ(probe.answers.size(), 1u);
  EXPECT_EQ(probe.answers.front().target, ProbeTarget::Factory(kIcR7000));
  EXPECT_EQ(probe.answers.front().probe.outcome, Outcome::kAnswers);
  EXPECT_EQ(probe.baud_rate, 9600) << "the first speed answered";
  EXPECT_EQ(radio.receiver.address(), 0x08);
  // At the models' own speeds the IC-R7100 is not tried at 9600; nothing at 34h answers.
  probe = ProbeLine(radio.receiver, {ProbeTarget::Factory(r7100)}, {9600, 1200},
                    ProbeSpeeds::kTheModelsOwn);
  EXPECT_TRUE(probe.answers.empty());
  EXPECT_TRUE(probe.echo_came) << "the bus echoes the frames to 34h";
  EXPECT_EQ(probe.Outcome(), Outcome::kEchoOnly);
}

}  // namespace
}  // namespace chanbox::testing
