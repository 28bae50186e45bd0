// The receiver object's guards for what a model cannot take: nothing goes on the line for
// them, whatever a caller asks.

#include <gtest/gtest.h>

#include <string>

#include "radio/receiver.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox::testing {
namespace {

class FamilyReceiver : public ::testing::TestWithParam<const char*> {
 protected:
  FamilyReceiver() {
    receiver.SetDevice("/dev/ttyUSB0");
    receiver.Open(model.FactorySpeed());
  }
  const ReceiverDescription& model = *FindReceiverModel(GetParam());
  sim::ReceiverModel radio{sim::Model(GetParam())};
  sim::SimulatedSerialPort port{radio};
  FakeClock clock;
  Receiver receiver{port, clock, model};
};

INSTANTIATE_TEST_SUITE_P(Models, FamilyReceiver,
                         ::testing::Values("IC-R7000", "IC-R7100", "IC-R9000", "IC-R71"),
                         [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

TEST_P(FamilyReceiver, SendsNothingForWhatTheModelCannotTake) {
  const int memory = model.memories.first;
  const Frequency above = Frequency::FromHz(model.HighestSettable().hz() + model.resolution.hz());
  EXPECT_EQ(receiver.WriteMemory(memory, above, kModeAm), WriteResult::kRefused);
  EXPECT_FALSE(receiver.HasMemory(10'000)) << "a number select-memory cannot carry";
  EXPECT_EQ(receiver.ReadMemory(-1), std::nullopt);
  EXPECT_TRUE(radio.frames_received.empty());
  EXPECT_EQ(receiver.ClearMemory(memory), model.has_memory_clear);
  EXPECT_EQ(radio.frames_received.empty(), !model.has_memory_clear) << "no 0B without it";
}

}  // namespace
}  // namespace chanbox::testing
