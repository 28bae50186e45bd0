// The transfers with nothing but a receiver object and an observer: what they do to each
// memory, what they tell the observer, in order, and that they stop when it asks.

#include "channels/transfers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/frequency_literal.h"
#include "support/simulated_radio.h"

namespace chanbox::testing {
namespace {

using namespace sim::literals;
using Events = std::vector<std::string>;

int Selects(const sim::ReceiverModel& model) {
  int selects = 0;
  for (const Bytes& frame : model.frames_received) selects += frame[4] == 0x08;
  return selects;
}

TEST(RetrieveChannels, TellsEachChannelAfterItAndEachRefusalWithBothTraces) {
  SimulatedRadio radio;
  radio.model.SetMemory(1, 145.5_sim_MHz, kModeFm);
  radio.model.SetMemory(2, 433.5_sim_MHz, kModeAm);
  radio.model.faults.ng_in_memory = {{0x04, 2}};
  ChannelBuffer buffer(kIcR7000.memories);
  const TransferOutcome outcome = RetrieveChannels(radio.receiver, buffer, 1, 2);
  EXPECT_EQ(radio.observer.events,
            (Events{"read", "finished 1 145.5000", "refused FE FE 8 F1 4 FD / FE FE F1 8 FA FD",
                    "finished 2 0.0000"}));
  EXPECT_EQ(outcome.FateOf(1), ChannelFate::kExact);
  EXPECT_EQ(outcome.FateOf(2), ChannelFate::kRefused);
  EXPECT_EQ(buffer[1].frequency, 145.5_MHz);
  EXPECT_FALSE(buffer[2].InUse()) << "a refused channel keeps what the buffer held";
}

TEST(RetrieveChannels, AStopAskedForEndsTheTransferBeforeTheNextChannel) {
  SimulatedRadio radio;
  radio.observer.stop_at = 2;
  ChannelBuffer buffer(kIcR7000.memories);
  const TransferOutcome outcome = RetrieveChannels(radio.receiver, buffer, 1, 99);
  EXPECT_TRUE(outcome.stopped_by_operator());
  EXPECT_EQ(outcome.FateOf(1), ChannelFate::kExact);
  EXPECT_EQ(outcome.FateOf(2), ChannelFate::kStopped);
  EXPECT_EQ(radio.observer.polls, 2);
}

TEST(RetrieveChannels, ARecoveryIsToldAndTheLinkGivingUpIsReturned) {
  SimulatedRadio radio;
  radio.port.FailWrite(1);  // the first select
  radio.model.SetMemory(1, 145.5_sim_MHz, kModeFm);
  ChannelBuffer buffer(kIcR7000.memories);
  TransferOutcome outcome = RetrieveChannels(radio.receiver, buffer, 1, 1);
  ASSERT_EQ(radio.observer.events.size(), 4u);
  EXPECT_EQ(radio.observer.events[0], "read");
  EXPECT_TRUE(radio.observer.events[1].starts_with("recovery "));
  EXPECT_EQ(radio.observer.events[2], "recovered");
  EXPECT_EQ(radio.observer.events[3], "finished 1 145.5000");
  EXPECT_EQ(outcome.recoveries(), 1);
  EXPECT_TRUE(outcome.AllExact());

  SimulatedRadio silent;
  silent.model.faults.silence = sim::ReceiverFaults::Silence::kSilent;
  outcome = RetrieveChannels(silent.receiver, buffer, 1, 3);
  ASSERT_TRUE(outcome.aborted().has_value());
  EXPECT_TRUE(outcome.receiver_silent());
  EXPECT_EQ(outcome.FailedChannel(), 1);
  EXPECT_EQ(outcome.FateOf(3), ChannelFate::kNotReached);
}

TEST(WriteChannels, TellsEachChannelBeforeAndAfterIt) {
  SimulatedRadio radio;
  ChannelBuffer buffer(kIcR7000.memories);
  buffer[1] = Channel{145.5_MHz, kModeFm};
  const TransferOutcome outcome =
      WriteChannels(radio.receiver, buffer, PlanWrite(buffer, kIcR7000), 1, 2);
  EXPECT_EQ(radio.observer.events,
            (Events{"write", "starting 1 145.5000", "finished 1 145.5000", "starting 2 0.0000",
                    "finished 2 0.0000"}));
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_EQ(radio.model.memory(1).frequency_hz, 145.5_sim_MHz);
}

// A write never destroys what it cannot put back: a memory above 1000 MHz, which CI-V cannot
// set, is left as the receiver holds it; one below 25 MHz or empty is cleared.
TEST(WriteChannels, LeavesWhatCiVCannotSetAndClearsWhatIsReallyEmpty) {
  SimulatedRadio radio;
  for (int n = 1; n <= 4; ++n) radio.model.SetMemory(n, 430.0_sim_MHz, kModeFmn);
  ChannelBuffer buffer(kIcR7000.memories);
  buffer[1] = Channel{145.5_MHz, kModeFm};
  buffer[2] = Channel{1296.2_MHz, kModeSsb};  // as a backup of memory 44 holds it
  buffer[3] = Channel{10.0_MHz, kModeAm};
  const WritePlan plan = PlanWrite(buffer, kIcR7000);
  EXPECT_EQ(plan.With(MemoryPlan::kUnsettable), (std::vector<int>{2}));
  const TransferOutcome outcome = WriteChannels(radio.receiver, buffer, plan, 1, 4);
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_EQ(outcome.With(ChannelFate::kLeftAlone), (std::vector<int>{2}));
  EXPECT_EQ(radio.model.memory(1).frequency_hz, 145.5_sim_MHz);
  EXPECT_EQ(radio.model.memory(2).frequency_hz, 430.0_sim_MHz) << "left as it was";
  EXPECT_TRUE(radio.model.memory(3).blank) << "below 25 MHz: cleared";
  EXPECT_TRUE(radio.model.memory(4).blank) << "empty: cleared";
  EXPECT_EQ(Selects(radio.model), 3) << "nothing at all went to memory 2";
}

TEST(WriteChannels, OnlyListedSendsNothingForAnyOtherMemory) {
  SimulatedRadio radio;
  radio.model.SetMemory(2, 27.185_sim_MHz, kModeAm);
  radio.model.SetMemory(3, 1296.0_sim_MHz, kModeFm);
  ChannelBuffer buffer(kIcR7000.memories);
  buffer[1] = Channel{145.5_MHz, kModeFm};
  buffer[3] = Channel{1200.0_MHz, kModeFm};  // outside what CI-V can set
  const TransferOutcome outcome = WriteChannels(
      radio.receiver, buffer, PlanWrite(buffer, kIcR7000, WriteScope::kOnlyListed), 1, 3);
  EXPECT_EQ(radio.model.memory(1).frequency_hz, 145.5_sim_MHz);
  EXPECT_EQ(radio.model.memory(2), (sim::Memory{false, 27.185_sim_MHz, {0x02}}));
  EXPECT_EQ(radio.model.memory(3).frequency_hz, 1296.0_sim_MHz);
  EXPECT_EQ(outcome.With(ChannelFate::kLeftAlone), (std::vector<int>{2, 3}));
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_TRUE(outcome.Faults().empty());
  EXPECT_EQ(Selects(radio.model), 1);
}

TEST(WriteChannels, LeavesTheMemoriesAFileMarksAsNotRead) {
  SimulatedRadio radio;
  radio.model.SetMemory(1, 118.1_sim_MHz, kModeAm);
  ChannelBuffer buffer(kIcR7000.memories);
  buffer[80] = Channel{121.5_MHz, kModeAm};
  std::vector<int> unread;
  for (int n = 1; n <= 79; ++n) unread.push_back(n);
  const MemoryMarks marks = MemoryMarks::Unread(kIcR7000.memories, unread);
  const TransferOutcome outcome = WriteChannels(
      radio.receiver, buffer, PlanWrite(buffer, kIcR7000, WriteScope::kEveryChannel, marks), 1, 99);
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_EQ(radio.model.memory(1).frequency_hz, 118.1_sim_MHz) << "not read, so not cleared";
  EXPECT_EQ(radio.model.memory(80).frequency_hz, 121.5_sim_MHz);
  EXPECT_EQ(Selects(radio.model), 20);
}

TEST(WriteChannels, AModeTheReceiverCannotBeSetToIsNotExact) {
  SimulatedRadio radio;
  ChannelBuffer buffer(kIcR7000.memories);
  buffer[1] = Channel{145.5_MHz, 7};
  buffer[2] = Channel{145.6_MHz, kModeNone};
  const WritePlan plan = PlanWrite(buffer, kIcR7000);
  EXPECT_EQ(plan.unsettable_modes(), (std::vector<int>{1}));
  const TransferOutcome outcome = WriteChannels(radio.receiver, buffer, plan, 1, 2);
  EXPECT_EQ(outcome.FateOf(1), ChannelFate::kModeNotSet);
  EXPECT_EQ(outcome.FateOf(2), ChannelFate::kExact) << "no mode is no mode to set";
  EXPECT_FALSE(outcome.AllExact());
}

}  // namespace
}  // namespace chanbox::testing
