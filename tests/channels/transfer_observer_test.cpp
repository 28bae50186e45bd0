// The transfers with nothing but a link, a clock and an observer: what they tell the observer,
// in order, and that they stop when it asks.

#include "radio/transfer_observer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/transfers.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;

// Every event as a line of text, and a stop asked for before channel `stop_at`.
class RecordingObserver : public TransferObserver {
 public:
  void TransferStarted(TransferOutcome::Direction direction) override {
    events.push_back(direction == TransferOutcome::Direction::kRead ? "read" : "write");
  }
  void ChannelStarting(int channel, Frequency frequency) override {
    events.push_back("starting " + Channel(channel, frequency));
  }
  void ChannelFinished(int channel, Frequency frequency) override {
    events.push_back("finished " + Channel(channel, frequency));
  }
  void Refused(const FrameTraces& traces) override {
    events.push_back("refused" + traces.message_out + " /" + traces.message_back);
  }
  void RecoveryStarted(uint16_t status_word) override {
    events.push_back("recovery " + std::to_string(status_word));
  }
  void RecoveryFinished() override { events.push_back("recovered"); }
  bool StopRequested() override { return ++polls == stop_at; }

  std::vector<std::string> events;
  int polls = 0;
  int stop_at = 0;

 private:
  static std::string Channel(int channel, Frequency frequency) {
    return std::to_string(channel) + " " + std::to_string(frequency.WholeMHz());
  }
};

struct Bench {
  Bench() {
    link.SetDevice("/dev/ttySIM");
    link.Open(9600);
  }
  TransferLine Line() { return {link, clock, observer}; }

  sim::ReceiverModel receiver;
  sim::SimulatedSerialPort port{receiver};
  CivLink link{port};
  FakeClock clock;
  RecordingObserver observer;
};

using Events = std::vector<std::string>;

TEST(TransferObserver, ARetrievalTellsEachChannelAfterItAndEachRefusalWithBothTraces) {
  Bench bench;
  bench.receiver.SetMemory(1, 145.5_MHz, kModeFm);
  bench.receiver.SetMemory(2, 433.5_MHz, kModeAm);
  bench.receiver.faults.ng_in_memory = {{0x04, 2}};
  ChannelBuffer buffer;
  const TransferOutcome outcome = RetrieveChannels(bench.Line(), buffer, 1, 2);
  EXPECT_EQ(bench.observer.events,
            (Events{"read", "finished 1 145", "refused FE FE 8 F1 4 FD / FE FE F1 8 FA FD",
                    "finished 2 0"}));
  EXPECT_EQ(outcome.FateOf(1), ChannelFate::kExact);
  EXPECT_EQ(outcome.FateOf(2), ChannelFate::kRefused);
  EXPECT_EQ(buffer[1].frequency, 145.5_MHz);
  EXPECT_FALSE(buffer[2].InUse()) << "a refused channel keeps what the buffer held";
}

TEST(TransferObserver, AWriteTellsEachChannelBeforeAndAfterIt) {
  Bench bench;
  ChannelBuffer buffer;
  buffer[1] = Channel{145.5_MHz, kModeFm};
  const TransferOutcome outcome = WriteChannels(bench.Line(), buffer, 1, 2);
  EXPECT_EQ(bench.observer.events,
            (Events{"write", "starting 1 145", "finished 1 145", "starting 2 0", "finished 2 0"}));
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_EQ(bench.receiver.memory(1).frequency_hz, 145.5_MHz);
}

TEST(TransferObserver, AWriteOfTheProgrammableOnlySendsNothingForAnyOtherMemory) {
  Bench bench;
  bench.receiver.SetMemory(2, 27.185_MHz, kModeAm);
  bench.receiver.SetMemory(3, 1296.0_MHz, kModeFm);
  ChannelBuffer buffer;
  buffer[1] = Channel{145.5_MHz, kModeFm};
  buffer[3] = Channel{1200.0_MHz, kModeFm};  // outside what the receiver can hold
  const TransferOutcome outcome =
      WriteChannels(bench.Line(), buffer, 1, 3, WriteScope::kProgrammableOnly);
  EXPECT_EQ(bench.receiver.memory(1).frequency_hz, 145.5_MHz);
  EXPECT_EQ(bench.receiver.memory(2), (sim::Memory{false, 27.185_MHz, {0x02}}));
  EXPECT_EQ(bench.receiver.memory(3).frequency_hz, 1296.0_MHz);
  EXPECT_EQ(outcome.With(ChannelFate::kLeftAlone), (std::vector<int>{2, 3}));
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_TRUE(outcome.Faults().empty());
  // Only memory 1 was selected: nothing at all went to the others.
  int selects = 0;
  for (const Bytes& frame : bench.receiver.frames_received) selects += frame[4] == 0x08;
  EXPECT_EQ(selects, 1);
}

TEST(TransferObserver, AStopAskedForEndsTheTransferBeforeTheNextChannel) {
  Bench bench;
  bench.observer.stop_at = 2;
  ChannelBuffer buffer;
  const TransferOutcome outcome = RetrieveChannels(bench.Line(), buffer, 1, 99);
  EXPECT_TRUE(outcome.stopped_by_operator);
  EXPECT_EQ(outcome.FateOf(1), ChannelFate::kExact);
  EXPECT_EQ(outcome.FateOf(2), ChannelFate::kStopped);
  EXPECT_EQ(bench.observer.polls, 2);
}

TEST(TransferObserver, ARecoveryIsToldWithTheStatusWordAndTheLinkGivingUpIsReturned) {
  Bench bench;
  bench.port.FailWrite(2);  // the first select
  bench.receiver.SetMemory(1, 145.5_MHz, kModeFm);
  ChannelBuffer buffer;
  TransferOutcome outcome = RetrieveChannels(bench.Line(), buffer, 1, 1);
  const uint16_t status = bench.port.StatusWord();
  EXPECT_EQ(bench.observer.events,
            (Events{"read", "recovery " + std::to_string(status), "recovered", "finished 1 145"}));
  EXPECT_EQ(outcome.recoveries, 1);
  EXPECT_TRUE(outcome.AllExact());

  Bench silent;
  silent.receiver.faults.silence = sim::ReceiverFaults::Silence::kSilent;
  outcome = RetrieveChannels(silent.Line(), buffer, 1, 3);
  ASSERT_TRUE(outcome.aborted().has_value());
  EXPECT_TRUE(outcome.receiver_silent());
  EXPECT_EQ(outcome.FailedChannel(), 1);
  EXPECT_EQ(outcome.FateOf(3), ChannelFate::kNotReached);
}

}  // namespace
}  // namespace chanbox::testing
