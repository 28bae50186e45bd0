// The transfers on each model of the family against the simulator's model of the same receiver
// (its own tables): what is shared is one table over the models, what differs a test of its
// own (two-byte memory numbers and memory 0, no memory clear, frequencies above 1 GHz).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "channels/transfers.h"
#include "channels/written_check.h"
#include "messages/transfer_text.h"
#include "radio/receiver.h"
#include "receiver_model.h"
#include "simulated_serial_port.h"
#include "support/fakes.h"

namespace chanbox::testing {
namespace {

// Command bytes as they stand at index 4 of a frame, after FE FE and the two addresses.
constexpr uint8_t kSelect = 0x08;
constexpr uint8_t kClear = 0x0B;

// A receiver object on the simulated receiver of its model, at its factory speed.
struct ModelOnALine {
  // The name must be one that FindReceiverModel knows, since its result is dereferenced at once.
  // The simulator looks the same name up in its own tables, so the two descriptions of a model are
  // checked against each other.
  explicit ModelOnALine(std::string_view name, sim::ReceiverSettings settings = {})
      : model(*FindReceiverModel(name)), radio(sim::Model(name), settings) {
    receiver.SetDevice("/dev/ttyUSB0");
    receiver.Open(model.FactorySpeed());
  }

  // Every select the receiver got, as its data.
  std::vector<Bytes> Selects() const {
    std::vector<Bytes> selects;
    for (const Bytes& frame : radio.frames_received) {
      // Data starts at index 5 and ends before the closing FD, so FE FE to from 08 01 00 FD gives
      // {01, 00}. A select without data is six bytes long, passes the size check and gives an
      // empty entry.
      if (frame.size() > 5 && frame[4] == kSelect)
        selects.emplace_back(frame.begin() + 5, frame.end() - 1);
    }
    return selects;
  }
  int Count(uint8_t command) const {
    int count = 0;
    // The size is tested first, so index 4 is not read in a shorter frame. The comparison adds 0
    // or 1.
    for (const Bytes& frame : radio.frames_received)
      count += frame.size() > 5 && frame[4] == command;
    return count;
  }

  // The order of these members matters: they are initialised as declared, port from radio and
  // receiver from port, clock and model. The constructor body can then open the receiver at once.
  const ReceiverDescription& model;
  sim::ReceiverModel radio;
  sim::SimulatedSerialPort port{radio};
  FakeClock clock;
  Receiver receiver{port, clock, model};
};

// A few memories across the model's numbers (its first, its last, 99 and 100 where it has
// them), each with another of its modes and filters and a frequency across its settable range.
ChannelBuffer Channels(const ReceiverDescription& model) {
  ChannelBuffer buffer(model.memories);
  // One entry for each pair of mode and filter, flattened so that the loop below can step through
  // them by index.
  std::vector<ModeAndFilter> modes;
  for (const ModeEncoding& encoding : model.modes) {
    // A mode without filters would add nothing in the loop below, so it gets its one entry here.
    if (encoding.filters.empty()) modes.push_back({encoding.mode, kFilterNone});
    for (FilterCode filter : encoding.filters) modes.push_back({encoding.mode, filter});
  }
  // Numbers may repeat. Memories 1 to 99 give 1, 2, 99, 2, 99, and the later entry overwrites the
  // earlier, so memory 2 ends with the values of k = 3.
  std::vector<int> numbers = {model.memories.first, model.memories.first + 1, model.memories.last};
  for (int n : {2, 99, 100}) {
    if (model.HasMemory(n)) numbers.push_back(n);
  }
  const FrequencyRange range = model.settable.front();
  for (size_t k = 0; k < numbers.size(); ++k) {
    Channel& channel = buffer[numbers[k]];
    // Steps of an eighth of the range: there are at most six numbers, so k stays at 5 or less and
    // the frequency at five eighths of the span plus 12,345 Hz. A range from 100 to 900 MHz would
    // give 300.012345 MHz for k = 2.
    const int64_t span = range.high.hz() - range.low.hz();
    channel.frequency = model.AtReceiver(
        Frequency::FromHz(range.low.hz() + span / 8 * static_cast<int64_t>(k) + 12'345));
    // The modulo starts the pairs again when a model has fewer of them than there are numbers.
    channel.mode = modes[k % modes.size()].mode;
    channel.filter = modes[k % modes.size()].filter;
  }
  return buffer;
}

class EveryFamilyModel : public ::testing::TestWithParam<const char*> {};

INSTANTIATE_TEST_SUITE_P(Models, EveryFamilyModel,
                         ::testing::Values("IC-R7000", "IC-R7100", "IC-R9000", "IC-R71"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // A test name takes letters, digits and underscores but no hyphen, so
                           // IC-R71 becomes IC_R71.
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

TEST_P(EveryFamilyModel, GivesBackEveryMemoryWrittenWithItsModeAndFilter) {
  ModelOnALine line(GetParam());
  const ChannelBuffer written = Channels(line.model);
  const WritePlan plan = PlanWrite(written, line.model, WriteScope::kOnlyListed);
  EXPECT_TRUE(plan.unsettable_modes().empty());
  const TransferOutcome write =
      WriteChannels(line.receiver, written, plan, written.first(), written.last());
  EXPECT_TRUE(write.AllExact()) << FaultList(write.Faults());
  EXPECT_EQ(write.first(), line.model.memories.first);
  EXPECT_EQ(write.last(), line.model.memories.last);

  // A fresh buffer, so that a match below can come from the receiver alone and not from what was
  // written.
  ChannelBuffer read(line.model.memories);
  const TransferOutcome back = RetrieveChannels(line.receiver, read, read.first(), read.last());
  ASSERT_TRUE(back.AllExact());
  // The loop covers the whole range, so a memory that Channels left empty must also read back
  // empty.
  for (int n = read.first(); n <= read.last(); ++n) {
    EXPECT_EQ(read[n].frequency, written[n].frequency) << n;
    EXPECT_EQ(read[n].mode, written[n].mode) << n;
    EXPECT_EQ(read[n].filter, written[n].filter) << n;
  }
  EXPECT_TRUE(DifferencesAfterWrite(plan, written, read, write.With(ChannelFate::kExact)).empty());
}

TEST_P(EveryFamilyModel, ClearsWhatTheFileLeavesEmptyOnlyWhereItHasMemoryClear) {
  ModelOnALine line(GetParam());
  // The receiver is filled first: on a blank one, a clear that did nothing would pass unseen.
  const ChannelBuffer held = Channels(line.model);
  WriteChannels(line.receiver, held, PlanWrite(held, line.model, WriteScope::kOnlyListed),
                held.first(), held.last());
  // Counted after the filling write, so that the comparison below sees the second write alone.
  const int clears_before = line.Count(kClear);

  const ChannelBuffer empty(line.model.memories);
  // With the default scope an empty channel is planned as a clear, where kOnlyListed would leave
  // it out of the write.
  const WritePlan plan = PlanWrite(empty, line.model);
  const bool clears = line.model.has_memory_clear;
  EXPECT_EQ(plan.With(MemoryPlan::kClear).size(), clears ? size_t(line.model.MemoryCount()) : 0u);
  EXPECT_EQ(plan.With(MemoryPlan::kNoClear).size(), clears ? 0u : size_t(line.model.MemoryCount()));
  const TransferOutcome write =
      WriteChannels(line.receiver, empty, plan, empty.first(), empty.last());
  EXPECT_TRUE(write.AllExact());
  // A memory left alone does not spoil AllExact above, so this count is what tells a clear from
  // nothing done.
  EXPECT_EQ(write.Count(ChannelFate::kLeftAlone), clears ? 0 : line.model.MemoryCount());
  EXPECT_EQ(line.Count(kClear) > clears_before, clears) << "no 0B to a receiver without it";

  ChannelBuffer read(line.model.memories);
  ASSERT_TRUE(RetrieveChannels(line.receiver, read, read.first(), read.last()).AllExact());
  for (int n = read.first(); n <= read.last(); ++n) {
    // With a clear no memory may be in use. Without one, the memories filled at the start, and no
    // others, must still be.
    EXPECT_EQ(read[n].InUse(), !clears && held[n].InUse()) << n;
  }
  // What a model could not clear is no difference for a verify: it was left as it is.
  EXPECT_TRUE(DifferencesAfterWrite(plan, empty, read, write.With(ChannelFate::kExact)).empty());
}

TEST(ModelTransfers, NamesEachIcR9000MemoryInTheFormItTakesMemoryZeroIncluded) {
  ModelOnALine line("IC-R9000");
  ChannelBuffer written(line.model.memories);
  for (int n : {0, 99, 100, 999}) {
    // The frequency carries the number, 10.099 MHz for memory 99 and 10.999 MHz for 999, so a
    // channel that lands in the wrong memory shows.
    written[n] = Channel{Frequency::FromHz(10'000'000 + n * 1000), kModeAm};
    written[n].filter = 0x02;
  }
  const WritePlan plan = PlanWrite(written, line.model, WriteScope::kOnlyListed);
  ASSERT_TRUE(WriteChannels(line.receiver, written, plan, 0, 999).AllExact());
  // Numbers go out as decimal digits, two to a byte: one byte up to 99, two from 100 on. The exact
  // list also proves one select for each listed memory and none for another.
  EXPECT_EQ(line.Selects(), (std::vector<Bytes>{{0x00}, {0x99}, {0x01, 0x00}, {0x09, 0x99}}));
  for (int n : {0, 99, 100, 999}) {
    EXPECT_FALSE(line.radio.memory(n).blank) << n;
    EXPECT_EQ(line.radio.memory(n).frequency_hz, 10'000'000 + n * 1000) << n;
  }
  // Were 01 00 cut to its first byte, memory 1 would be filled. Cut to its last, memory 0 would
  // hold 10.1 MHz and fail the loop above.
  EXPECT_TRUE(line.radio.memory(1).blank) << "memory 100 is not memory 1, nor 0";
}

TEST(ModelTransfers, SetsFrequenciesAbove1GHzOnlyWhereCiVCanSetThem) {
  const Frequency ghz = Frequency::FromHz(1'296'200'000);
  for (const char* name : {"IC-R7000", "IC-R7100", "IC-R9000"}) {
    ModelOnALine line(name);
    ChannelBuffer written(line.model.memories);
    written[5] = Channel{ghz, kModeFm};
    const WritePlan plan = PlanWrite(written, line.model, WriteScope::kOnlyListed);
    // The expectation comes from the model's description; the plan, the simulator's memory and the
    // frames sent must then all agree with it.
    const bool settable = line.model.Settable(ghz);
    EXPECT_EQ(plan.Of(5), settable ? MemoryPlan::kProgram : MemoryPlan::kUnsettable) << name;
    WriteChannels(line.receiver, written, plan, 5, 5);
    // The simulated memory starts blank, so it is filled exactly when the frequency could be set.
    EXPECT_EQ(line.radio.memory(5).blank, !settable) << name;
    if (settable) {
      EXPECT_EQ(line.radio.memory(5).frequency_hz, ghz.hz()) << name;
    } else {
      // Nothing stripped of its GHz digit ever reaches a receiver that may not set it.
      EXPECT_EQ(line.Count(0x05), 0) << name;
    }
  }
}

}  // namespace
}  // namespace chanbox::testing
