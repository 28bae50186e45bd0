// The transfers on the memory-content receivers against the simulator's model of each (its own
// tables, records with fields chanbox does not model): a backup restored into an empty
// receiver gives back every record byte for byte, an edit changes only what was edited, a
// record that fits no layout is named and the transfer goes on, and only the answer for the
// memory asked is ever taken.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "builtin_memories.h"
#include "channels/memory_marks.h"
#include "channels/transfers.h"
#include "radio/memory_places.h"
#include "radio/receiver.h"
#include "radio/record_fields.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox::testing {
namespace {

constexpr uint8_t kMemoryContent = 0x1A;

// The simulated line, with a hook that may change what the receiver puts on it after each
// frame chanbox sends (the echo first, then its answer).
class HookedPort : public SerialPort {
 public:
  using Hook = std::function<void(const Bytes& frame, std::deque<uint8_t>& incoming)>;
  explicit HookedPort(sim::SimulatedSerialPort& inner) : inner_(inner) {}
  void Open(const std::string& device, int baud_rate) override { inner_.Open(device, baud_rate); }
  void Close() override { inner_.Close(); }
  bool IsOpen() const override { return inner_.IsOpen(); }
  void Write(std::span<const uint8_t> bytes) override {
    inner_.Write(bytes);
    if (hook) hook(Bytes(bytes.begin(), bytes.end()), inner_.incoming());
  }
  uint8_t ReadByte(std::chrono::milliseconds timeout) override { return inner_.ReadByte(timeout); }
  int WaitingCount() override { return inner_.WaitingCount(); }
  uint16_t StatusWord() override { return inner_.StatusWord(); }
  Hook hook;

 private:
  sim::SimulatedSerialPort& inner_;
};

struct Rejection {
  int memory;
  std::string why;
};
class RejectionsSeen : public TransferObserver {
 public:
  void RecordRejected(int memory, const std::string& why) override {
    seen.push_back({memory, why});
  }
  std::vector<Rejection> seen;
};

// A receiver object on the simulated receiver of its model: its built-in memories, or blank.
struct RecordLine {
  RecordLine(std::string_view name, bool built_in)
      : model(*FindReceiverModel(name)), radio(sim::Model(name)) {
    if (built_in) sim::LoadBuiltInMemories(radio);
    receiver.SetDevice("/dev/ttyUSB0");
    receiver.Open(model.FactorySpeed());
  }
  // The memories of the model's backup that hold something.
  std::vector<int> InUse() const {
    std::vector<int> in_use;
    for (int n : radio.MemoriesInUse()) {
      if (model.HasMemory(n)) in_use.push_back(n);
    }
    return in_use;
  }
  // The memory a read frame (FE FE to from 1A sub address... FD) asks for; nullopt for others.
  std::optional<int> ReadFor(const Bytes& frame) const {
    if (frame.size() < 7 || frame[4] != kMemoryContent ||
        frame[5] != model.record->read_subcommand) {
      return std::nullopt;
    }
    return MemoryOfAddress(*model.record, std::span(frame).subspan(6, frame.size() - 7));
  }
  // A frame from `from` to chanbox carrying `record` as a read's answer.
  Bytes Answer(uint8_t from, const Bytes& record) const {
    Bytes frame = {0xFE, 0xFE,           kControllerAddress,
                   from, kMemoryContent, model.record->answer_subcommands.front()};
    frame.insert(frame.end(), record.begin(), record.end());
    frame.push_back(0xFD);
    return frame;
  }

  const ReceiverDescription& model;
  sim::ReceiverModel radio;
  sim::SimulatedSerialPort sim_port{radio};
  HookedPort port{sim_port};
  FakeClock clock;
  Receiver receiver{port, clock, model};
};

class EveryRecordReceiver : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Models, EveryRecordReceiver,
                         ::testing::Values("IC-R75", "IC-R8500", "IC-R8600"), [](const auto& info) {
                           std::string name = info.param;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

TEST_P(EveryRecordReceiver, ABackupRestoredIntoAnEmptyReceiverGivesBackEveryRecordByteForByte) {
  RecordLine source(GetParam(), true);
  const std::vector<int> in_use = source.InUse();
  ASSERT_FALSE(in_use.empty());
  ChannelBuffer buffer(source.model.memories);
  bool named = false;
  for (int n : in_use) {
    ASSERT_TRUE(RetrieveChannels(source.receiver, buffer, n, n).AllExact()) << n;
    EXPECT_EQ(buffer[n].record, source.radio.memory(n).record) << n;
    named = named || !buffer[n].name.empty();
  }
  EXPECT_TRUE(named) << "the simulator's memories carry names";

  RecordLine target(GetParam(), false);
  const WritePlan plan = PlanWrite(buffer, target.model, WriteScope::kOnlyListed);
  for (int n : in_use) {
    ASSERT_TRUE(WriteChannels(target.receiver, buffer, plan, n, n).AllExact()) << n;
    EXPECT_EQ(target.radio.memory(n).record, source.radio.memory(n).record) << n;
  }
  EXPECT_EQ(target.InUse(), in_use);
}

TEST_P(EveryRecordReceiver, AnEditedNameOrFrequencyChangesThatAndNothingElseOfTheRecord) {
  RecordLine line(GetParam(), true);
  const int n = line.InUse().front();
  ChannelBuffer buffer(line.model.memories);
  ASSERT_TRUE(RetrieveChannels(line.receiver, buffer, n, n).AllExact());
  const Bytes before = line.radio.memory(n).record;
  buffer[n].name = "EDIT 1";
  buffer[n].frequency = line.model.AtReceiver(Frequency::FromHz(buffer[n].frequency.hz() + 5'000));
  const WritePlan plan = PlanWrite(buffer, line.model, WriteScope::kOnlyListed);
  ASSERT_TRUE(WriteChannels(line.receiver, buffer, plan, n, n).AllExact());

  const Bytes after = line.radio.memory(n).record;
  ASSERT_EQ(after.size(), before.size());
  for (const RecordFieldLayout& layout : line.model.record->fields) {
    const bool edited =
        layout.field == RecordField::kName || layout.field == RecordField::kFrequency;
    const std::span<const uint8_t> was = FieldBytes(layout, before);
    const std::span<const uint8_t> is = FieldBytes(layout, after);
    EXPECT_EQ(std::equal(was.begin(), was.end(), is.begin(), is.end()), !edited)
        << FieldName(*line.model.record, layout.field);
  }
  ChannelBuffer back(line.model.memories);
  ASSERT_TRUE(RetrieveChannels(line.receiver, back, n, n).AllExact());
  EXPECT_EQ(back[n].name, "EDIT 1");
  EXPECT_EQ(back[n].frequency, buffer[n].frequency);
}

TEST_P(EveryRecordReceiver, TakesOnlyTheAnswerForTheMemoryAskedFromTheReceiverAsked) {
  RecordLine line(GetParam(), true);
  const std::vector<int> in_use = line.InUse();
  ASSERT_GE(in_use.size(), 2u);
  const int asked = in_use[0];
  const Bytes other_record = line.radio.memory(in_use[1]).record;
  const Bytes own_record = line.radio.memory(asked).record;
  line.port.hook = [&](const Bytes& frame, std::deque<uint8_t>& incoming) {
    if (!line.ReadFor(frame)) return;
    // Before the answer, after the echo: another memory's record (late, from a read given up
    // on), and the asked memory's address in a record from another receiver.
    Bytes stray = line.Answer(line.radio.address(), other_record);
    const Bytes foreign = line.Answer(0x5C, own_record);
    stray.insert(stray.end(), foreign.begin(), foreign.end());
    incoming.insert(incoming.begin() + static_cast<long>(frame.size()), stray.begin(), stray.end());
  };
  RejectionsSeen observer;
  Receiver::ObserverScope scope(line.receiver, observer);
  ChannelBuffer buffer(line.model.memories);
  ASSERT_TRUE(RetrieveChannels(line.receiver, buffer, asked, asked).AllExact());
  EXPECT_EQ(buffer[asked].record, own_record);
  EXPECT_TRUE(observer.seen.empty());
}

TEST_P(EveryRecordReceiver, ARecordThatFitsNoLayoutIsNamedNotReadAndTheTransferGoesOn) {
  RecordLine line(GetParam(), true);
  const std::vector<int> in_use = line.InUse();
  const int bad = in_use.front();
  const int next = in_use[1];
  line.port.hook = [&](const Bytes& frame, std::deque<uint8_t>& incoming) {
    if (line.ReadFor(frame) != bad) return;
    // The answer one byte short of its record.
    incoming.resize(frame.size());
    Bytes shorter = line.radio.memory(bad).record;
    shorter.pop_back();
    const Bytes answer = line.Answer(line.radio.address(), shorter);
    incoming.insert(incoming.end(), answer.begin(), answer.end());
  };
  RejectionsSeen observer;
  Receiver::ObserverScope scope(line.receiver, observer);
  ChannelBuffer buffer(line.model.memories);
  const TransferOutcome outcome = RetrieveChannels(line.receiver, buffer, bad, next);
  EXPECT_EQ(outcome.FateOf(bad), ChannelFate::kRefused);
  EXPECT_EQ(outcome.FateOf(next), ChannelFate::kExact);
  EXPECT_FALSE(outcome.aborted());
  EXPECT_FALSE(buffer[bad].InUse());
  EXPECT_TRUE(buffer[bad].record.empty());
  EXPECT_EQ(buffer[next].record, line.radio.memory(next).record);
  ASSERT_EQ(observer.seen.size(), 1u);
  EXPECT_EQ(observer.seen[0].memory, bad);
  EXPECT_NE(observer.seen[0].why.find("bytes long"), std::string::npos) << observer.seen[0].why;
}

TEST_P(EveryRecordReceiver, ClearsAMemoryWithItsOwnClearAndReadsItBackEmpty) {
  RecordLine line(GetParam(), true);
  const int n = line.InUse().front();
  ASSERT_TRUE(line.receiver.ClearMemory(n));
  EXPECT_TRUE(line.radio.memory(n).blank);
  const std::optional<MemoryContent> read = line.receiver.ReadMemory(n);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->frequency.InUse());
}

TEST(IcR8600Records, AProgramScanEdgeIsNeverSentAClearNorPlannedOne) {
  RecordLine line("IC-R8600", true);
  const size_t sent = line.sim_port.written().size();
  EXPECT_FALSE(line.receiver.ClearMemory(10'200));
  EXPECT_EQ(line.sim_port.written().size(), sent);

  const ChannelBuffer edges(*line.model.scan_edges);
  const WritePlan plan = PlanScanEdgeWrite(edges, line.model, WriteScope::kEveryChannel,
                                           MemoryMarks(*line.model.scan_edges));
  EXPECT_TRUE(plan.With(MemoryPlan::kClear).empty());
  EXPECT_EQ(plan.With(MemoryPlan::kNoClear).size(), size_t(line.model.scan_edges->Count()));
}

// The bank's size is the receiver's setting (40 unless set): the channels beyond it are ones
// it does not have, neither faults of a backup nor of a restore's clears.
TEST(IcR8500Records, ABankEndsWhereTheReceiverSetsItWithoutAFault) {
  RecordLine line("IC-R8500", false);
  constexpr int kBankSize = 40;
  constexpr int kAsked = 60;
  ChannelBuffer read(line.model.memories);
  const TransferOutcome backup = RetrieveChannels(line.receiver, read, 0, kAsked - 1);
  EXPECT_TRUE(backup.Faults().empty());
  EXPECT_EQ(backup.Count(ChannelFate::kExact), kBankSize);
  EXPECT_EQ(backup.Count(ChannelFate::kNoSuchMemory), kAsked - kBankSize);

  const ChannelBuffer empty(line.model.memories);
  const WritePlan plan = PlanWrite(empty, line.model);
  const TransferOutcome restore = WriteChannels(line.receiver, empty, plan, 0, kAsked - 1);
  EXPECT_TRUE(restore.Faults().empty());
  EXPECT_EQ(restore.Count(ChannelFate::kExact), kBankSize);
  EXPECT_EQ(restore.Count(ChannelFate::kNoSuchMemory), kAsked - kBankSize);
}

}  // namespace
}  // namespace chanbox::testing
