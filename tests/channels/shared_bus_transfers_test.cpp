// Transfers on a line shared by two receivers, each with its own address, and with other
// devices and transceive broadcasts on it: a transfer speaks to the chosen receiver alone and
// takes only its answers. And the scan edges, which a receiver of the model may not have.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_memories.h"
#include "channels/transfers.h"
#include "radio/receiver.h"
#include "receiver_bus.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox::testing {
namespace {

// What the simulated receiver holds in each memory, as `model` reads it.
ChannelBuffer HeldBy(const sim::ReceiverModel& radio, const ReceiverDescription& model) {
  ChannelBuffer held(model.memories);
  for (int n = held.first(); n <= held.last(); ++n) {
    const sim::Memory& memory = radio.memory(n);
    if (memory.blank) continue;
    held[n].frequency = Frequency::FromHz(memory.frequency_hz);
    const ModeAndFilter mode = model.ModeOfData(memory.mode_data);
    held[n].mode = mode.mode;
    held[n].filter = mode.filter;
  }
  return held;
}

bool SameChannels(const ChannelBuffer& a, const ChannelBuffer& b) {
  if (a.numbers() != b.numbers()) return false;
  for (int n = a.first(); n <= a.last(); ++n) {
    if (a[n].frequency != b[n].frequency || a[n].mode != b[n].mode || a[n].filter != b[n].filter) {
      return false;
    }
  }
  return true;
}

// An IC-R7000 at 08h and an IC-R7100 at `r7100_address` on one line, both broadcasting their
// frequency after every frame, with another controller polling both and a radio of its own
// between them.
struct TwoReceivers {
  explicit TwoReceivers(uint8_t r7100_address = 0x34)
      : r7100(sim::IcR7100(), sim::ReceiverSettings{.address = r7100_address}) {
    sim::LoadBuiltInMemories(r7000);
    sim::LoadBuiltInMemories(r7100);
    for (sim::ReceiverModel* radio : {&r7000, &r7100}) radio->faults.transceive_every = 1;
    // Out of step with each other and with the three frames of a memory's read, so that an
    // answer to another controller for the very command sent comes before the one asked for.
    r7000.faults.other_device_every = 2;
    r7100.faults.other_device_every = 1;
    // And before each of the IC-R7100's answers, an NG from the IC-R7000 to chanbox, as a
    // late answer to an earlier exchange with it would come.
    r7100.faults.stray_every = 1;
    r7100.faults.stray_bytes = {0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD};
  }

  sim::ReceiverModel r7000;
  sim::ReceiverModel r7100;
  sim::ReceiverBus bus{{&r7000, &r7100}};
  sim::SimulatedSerialPort port{bus};
  FakeClock clock;
};

TEST(SharedBus, EachReceiverIsReadAloneWhateverElseTheLineCarries) {
  for (uint8_t address : {0x34, 0x5E}) {
    TwoReceivers line(address);
    for (const auto& [model, radio, at] :
         {std::tuple{&kIcR7000, &line.r7000, uint8_t{0x08}},
          std::tuple{FindReceiverModel("IC-R7100"), &line.r7100, address}}) {
      Receiver receiver(line.port, line.clock, *model, at);
      receiver.SetDevice("/dev/ttyUSB0");
      receiver.Open(1200);
      ChannelBuffer read(model->memories);
      const TransferOutcome outcome = RetrieveChannels(receiver, read, read.first(), read.last());
      EXPECT_TRUE(outcome.AllExact()) << model->name;
      EXPECT_EQ(outcome.recoveries(), 0) << model->name;
      EXPECT_TRUE(SameChannels(read, HeldBy(*radio, *model))) << model->name;
      receiver.Close();
    }
  }
}

TEST(SharedBus, AWriteReachesTheChosenReceiverAndLeavesTheOtherAsItWas) {
  TwoReceivers line;
  const ReceiverDescription& r7100 = *FindReceiverModel("IC-R7100");
  const ChannelBuffer r7000_before = HeldBy(line.r7000, kIcR7000);
  ChannelBuffer written(r7100.memories);
  written[1] = Channel{Frequency::FromHz(118'100'000), kModeAm};
  written[1].filter = 0x02;
  written[50] = Channel{Frequency::FromHz(145'500'000), kModeFm};
  written[50].filter = 0x01;
  written[99] = Channel{Frequency::FromHz(88'700'000), kModeWfm};
  Receiver receiver(line.port, line.clock, r7100, 0x34);
  receiver.SetDevice("/dev/ttyUSB0");
  receiver.Open(1200);
  const TransferOutcome outcome =
      WriteChannels(receiver, written, PlanWrite(written, r7100), 1, 99);
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_TRUE(SameChannels(HeldBy(line.r7100, r7100), written));
  EXPECT_TRUE(SameChannels(HeldBy(line.r7000, kIcR7000), r7000_before));
}

class ScanEdges : public ::testing::TestWithParam<const char*> {
 protected:
  struct Line {
    Line(const char* name, bool edges)
        : model(*FindReceiverModel(name)),
          radio(sim::Model(name), sim::ReceiverSettings{.memories = {.scan_edges = edges}}) {
      receiver.SetDevice("/dev/ttyUSB0");
      receiver.Open(1200);
    }
    const ReceiverDescription& model;
    sim::ReceiverModel radio;
    sim::SimulatedSerialPort port{radio};
    FakeClock clock;
    Receiver receiver{port, clock, model};
  };
};

INSTANTIATE_TEST_SUITE_P(Models, ScanEdges, ::testing::Values("IC-R7100", "IC-R9000"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

TEST_P(ScanEdges, GoBothWaysLikeMemoriesWhereTheReceiverHasThem) {
  Line line(GetParam(), true);
  const MemoryNumbers numbers = *line.model.scan_edges;
  ChannelBuffer written(numbers);
  written[numbers.first] = Channel{Frequency::FromHz(118'000'000), kModeAm};
  written[numbers.first + 1] = Channel{Frequency::FromHz(137'000'000), kModeAm};
  written[numbers.first].filter = written[numbers.first + 1].filter = 0x01;
  const WritePlan plan =
      PlanScanEdgeWrite(written, line.model, WriteScope::kOnlyListed, MemoryMarks(numbers));
  EXPECT_EQ(plan.numbers(), numbers);
  EXPECT_TRUE(WriteScanEdges(line.receiver, written, plan).AllExact());
  ChannelBuffer read(numbers);
  const TransferOutcome outcome = RetrieveScanEdges(line.receiver, read);
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_EQ(outcome.Count(ChannelFate::kExact), numbers.Count());
  EXPECT_TRUE(SameChannels(read, written));
}

TEST_P(ScanEdges, ThatTheReceiverRefusesAreNoneOfItsOwnNotAFault) {
  Line line(GetParam(), false);
  const MemoryNumbers numbers = *line.model.scan_edges;
  ChannelBuffer read(numbers);
  const TransferOutcome outcome = RetrieveScanEdges(line.receiver, read);
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_TRUE(outcome.Faults().empty());
  EXPECT_EQ(outcome.Count(ChannelFate::kNoSuchMemory), numbers.Count());
  ChannelBuffer written(numbers);
  written[numbers.first] = Channel{Frequency::FromHz(118'000'000), kModeAm};
  const TransferOutcome write = WriteScanEdges(
      line.receiver, written,
      PlanScanEdgeWrite(written, line.model, WriteScope::kOnlyListed, MemoryMarks(numbers)));
  EXPECT_EQ(write.FateOf(numbers.first), ChannelFate::kNoSuchMemory);
  EXPECT_TRUE(write.Faults().empty());
}

}  // namespace
}  // namespace chanbox::testing
