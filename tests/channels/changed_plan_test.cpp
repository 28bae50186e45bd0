// A write narrowed to what differs (restore --changed) and to the memories chosen, against the
// simulator's model of a select-then-read receiver and of memory-content ones: a memory that
// already holds what the file says is left alone and never sent anything, one that differs in
// any byte the write would send is written, and a memory not read keeps its plan.

#include "channels/changed_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_memories.h"
#include "channels/transfers.h"
#include "radio/receiver.h"
#include "radio/record_fields.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox::testing {
namespace {

constexpr uint8_t kWriteMemory = 0x09;
constexpr uint8_t kClearMemory = 0x0B;
constexpr uint8_t kMemoryContent = 0x1A;

// A receiver object on the simulated receiver of its model, holding the simulator's own
// memories.
struct ChangedLine {
  explicit ChangedLine(std::string_view name)
      : model(*FindReceiverModel(name)), radio(sim::Model(name)) {
    sim::LoadBuiltInMemories(radio);
    receiver.SetDevice("/dev/ttyUSB0");
    receiver.Open(model.FactorySpeed());
  }
  // The memories of `numbers` the receiver holds something in.
  std::vector<int> InUse(MemoryNumbers numbers) const {
    std::vector<int> in_use;
    for (int n : radio.MemoriesInUse()) {
      if (numbers.Has(n)) in_use.push_back(n);
    }
    return in_use;
  }
  // The frames since `from` that store or clear a memory.
  int WritesSince(size_t from) const {
    int writes = 0;
    for (size_t k = from; k < radio.frames_received.size(); ++k) {
      const Bytes& frame = radio.frames_received[k];
      if (frame.size() < 6) continue;
      // A memory-content receiver may clear with the select-then-clear of the others.
      writes += frame[4] == kWriteMemory || frame[4] == kClearMemory ||
                (model.record != nullptr && frame[4] == kMemoryContent &&
                 frame[5] == model.record->write_subcommand);
    }
    return writes;
  }
  // Memories first..last read, the outcome beside.
  std::pair<ChannelBuffer, TransferOutcome> Read(int first, int last) {
    ChannelBuffer buffer(model.memories);
    TransferOutcome outcome = RetrieveChannels(receiver, buffer, first, last);
    return {std::move(buffer), std::move(outcome)};
  }

  const ReceiverDescription& model;
  sim::ReceiverModel radio;
  sim::SimulatedSerialPort port{radio};
  FakeClock clock;
  Receiver receiver{port, clock, model};
};

class ChangedOnEveryProtocol : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Models, ChangedOnEveryProtocol,
                         ::testing::Values("IC-R7100", "IC-R75", "IC-R8600"), [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

// The memories the tests work on: the first 120 of the model's, where the simulator holds
// memories of its own (on the IC-R8600, in its first two groups).
MemoryNumbers Part(const ReceiverDescription& model) {
  return {model.memories.first, std::min(model.memories.last, model.memories.first + 119)};
}

TEST_P(ChangedOnEveryProtocol, WritesOnlyTheMemoriesTheFileChangesAndLeavesTheRestAlone) {
  ChangedLine line(GetParam());
  const MemoryNumbers part = Part(line.model);
  auto [file, backup] = line.Read(part.first, part.last);
  ASSERT_TRUE(backup.AllExact());
  const std::vector<int> in_use = line.InUse(part);
  ASSERT_GE(in_use.size(), 3u);
  int blank = part.first;
  while (file[blank].InUse()) ++blank;
  ASSERT_LE(blank, part.last);

  // Three edits: a frequency moved, a memory emptied, a blank one filled.
  const int moved = in_use[0];
  const int emptied = in_use[1];
  file[moved].frequency =
      line.model.AtReceiver(Frequency::FromHz(file[moved].frequency.hz() + 25'000));
  file[emptied] = Channel{};
  file[blank] = file[in_use[2]];
  file[blank].record.clear();  // a channel of the file's own, with the model's defaults
  // A comment is no part of a memory: changing it alone is no difference.
  file[in_use[2]].comment = FitComment("only a comment");

  auto [held, read] = line.Read(part.first, part.last);
  const WritePlan plan = PlanChanged(
      PlanWithin(PlanWrite(file, line.model), MemoryChoice(line.model.memories, {part})), file,
      held, read);
  EXPECT_EQ(plan.With(MemoryPlan::kProgram),
            (std::vector<int>{std::min(moved, blank), std::max(moved, blank)}));
  EXPECT_EQ(plan.With(MemoryPlan::kClear), std::vector<int>{emptied});
  // The rest already hold it, but for those no write could set (above 1000 MHz on the
  // IC-R7100), which stay as they are whatever the file says.
  EXPECT_EQ(plan.With(MemoryPlan::kHeld).size() + plan.With(MemoryPlan::kUnsettable).size(),
            size_t(part.Count() - 3));

  const size_t sent = line.radio.frames_received.size();
  const TransferOutcome write = WriteChannels(line.receiver, file, plan, part.first, part.last);
  EXPECT_TRUE(write.AllExact());
  EXPECT_EQ(line.WritesSince(sent), 3);
  EXPECT_EQ(write.Count(ChannelFate::kLeftAlone), part.Count() - 3);

  // And the receiver now holds the file: a second look finds nothing left to write.
  auto [after, again] = line.Read(part.first, part.last);
  const WritePlan second = PlanChanged(
      PlanWithin(PlanWrite(file, line.model), MemoryChoice(line.model.memories, {part})), file,
      after, again);
  EXPECT_TRUE(second.Empty());
  EXPECT_EQ(after[moved].frequency, file[moved].frequency);
  EXPECT_FALSE(after[emptied].InUse());
  EXPECT_EQ(after[blank].frequency, file[blank].frequency);
}

TEST_P(ChangedOnEveryProtocol, AMemoryNotReadKeepsItsPlan) {
  ChangedLine line(GetParam());
  const MemoryNumbers part = Part(line.model);
  auto [file, backup] = line.Read(part.first, part.last);
  ASSERT_TRUE(backup.AllExact());
  // Only the first half read: the rest cannot be compared, so the write goes to them.
  const int half = part.first + part.Count() / 2;
  auto [held, read] = line.Read(part.first, half - 1);
  const WritePlan plan = PlanChanged(PlanWrite(file, line.model), file, held, read);
  for (int n = part.first; n <= part.last; ++n) {
    // Above 1000 MHz on the IC-R7100: no write sets it, read or not.
    if (plan.Of(n) == MemoryPlan::kUnsettable) continue;
    const MemoryPlan expected = n < half          ? MemoryPlan::kHeld
                                : file[n].InUse() ? MemoryPlan::kProgram
                                                  : MemoryPlan::kClear;
    EXPECT_EQ(plan.Of(n), expected) << n;
  }
}

TEST_P(ChangedOnEveryProtocol, AnyDifferenceTheWriteWouldSendIsOne) {
  ChangedLine line(GetParam());
  const MemoryNumbers part = Part(line.model);
  auto [file, read] = line.Read(part.first, part.last);
  const int n = line.InUse(part).front();
  const ChannelBuffer held = file;
  if (line.model.record != nullptr) {
    // A byte chanbox does not model (the attenuator) is still sent, so it is compared.
    const RecordFieldLayout* attenuator = FindField(*line.model.record, RecordField::kAttenuator);
    ASSERT_NE(attenuator, nullptr);
    ASSERT_GE(attenuator->values.size(), 2u);
    uint8_t& byte = file[n].record.at(static_cast<size_t>(attenuator->offset));
    byte = byte == attenuator->values[0] ? attenuator->values[1] : attenuator->values[0];
  } else {
    // The filter alone, where the file gives one.
    const ModeEncoding* encoding = nullptr;
    for (const ModeEncoding& e : line.model.modes) {
      if (e.mode == held[n].mode) encoding = &e;
    }
    ASSERT_NE(encoding, nullptr);
    ASSERT_GE(encoding->filters.size(), 2u);
    file[n].filter =
        held[n].filter == encoding->filters[0] ? encoding->filters[1] : encoding->filters[0];
  }
  const WritePlan plan = PlanChanged(PlanWrite(file, line.model), file, held, read);
  EXPECT_EQ(plan.Of(n), MemoryPlan::kProgram);
  const std::vector<int> written = plan.With(MemoryPlan::kProgram);
  EXPECT_EQ(written, std::vector<int>{n});
}

TEST(MemoryChoice, ReadsOnlyTheChosenMemoriesAndCountsThem) {
  ChangedLine line("IC-R7100");
  const MemoryChoice chosen(line.model.memories, {{3, 5}, {9, 9}, {90, 120}, {-4, 1}});
  EXPECT_EQ(chosen.Chosen(),
            (std::vector<int>{1, 3, 4, 5, 9, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99}));
  EXPECT_EQ(chosen.span(), (MemoryNumbers{1, 99}));
  EXPECT_EQ(RunOutside({{3, 5}, {90, 120}}, line.model.memories)->first, 90);
  EXPECT_EQ(RunOutside({{3, 5}, {6, 2}}, line.model.memories), nullptr);

  const MemoryChoice few(line.model.memories, {{3, 5}, {9, 9}});
  ChannelBuffer buffer(line.model.memories);
  const TransferOutcome outcome = RetrieveChannels(line.receiver, buffer, few);
  EXPECT_TRUE(outcome.AllExact());
  EXPECT_EQ(outcome.With(ChannelFate::kExact), few.Chosen());
  EXPECT_EQ(outcome.first(), 3);
  EXPECT_EQ(outcome.last(), 9);
  std::vector<Bytes> selects;
  for (const Bytes& frame : line.radio.frames_received) {
    if (frame.size() > 5 && frame[4] == 0x08)
      selects.emplace_back(frame.begin() + 5, frame.end() - 1);
  }
  EXPECT_EQ(selects, (std::vector<Bytes>{{0x03}, {0x04}, {0x05}, {0x09}}));
}

TEST(MemoryChoice, AWriteLeavesTheMemoriesNotChosenAlone) {
  const ReceiverDescription& model = *FindReceiverModel("IC-R7000");
  const ChannelBuffer empty(model.memories);
  const WritePlan plan =
      PlanWithin(PlanWrite(empty, model), MemoryChoice(model.memories, {{10, 12}, {50, 50}}));
  EXPECT_EQ(plan.With(MemoryPlan::kClear), (std::vector<int>{10, 11, 12, 50}));
  EXPECT_EQ(plan.With(MemoryPlan::kNotChosen).size(), 95u);
}

}  // namespace
}  // namespace chanbox::testing
