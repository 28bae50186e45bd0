#include "radio/receiver_description.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "radio/bcd.h"
#include "radio/memory_places.h"

namespace chanbox {
namespace {

Frequency Hz(int64_t hz) { return Frequency::FromHz(hz); }

TEST(ReceiverDescriptionAtReceiver, KeepsWhatTheSetFrequencyFrameCarries) {
  const struct {
    int64_t hz;
    int64_t at_receiver;
  } cases[] = {
      {145'500'000, 145'500'000},
      {145'525'049, 145'525'000},  // seven digits: 100 Hz from 100 MHz on, rounded
      {145'525'050, 145'525'100},
      {50'123'460, 50'123'400},  // below 100 MHz the fifth decimal is dropped
      {50'123'450, 50'123'400},
      {50'123'995, 50'124'000},  // rounded to ten hertz first, then dropped
      {99'999'996, 100'000'000},
      {25'000'000, 25'000'000},
      {1'000'000'000, 1'000'000'000},
      {1'296'212'549, 1'296'212'500},  // beyond the frame: the 100 Hz a file keeps
      {0, 0},
      {-146'520'000, -146'520'000},
  };
  for (const auto& c : cases) EXPECT_EQ(kIcR7000.AtReceiver(Hz(c.hz)), Hz(c.at_receiver)) << c.hz;
  EXPECT_TRUE(kIcR7000.SameAtReceiver(Hz(50'123'460), Hz(50'123'400)));
  EXPECT_FALSE(kIcR7000.SameAtReceiver(Hz(50'123'460), Hz(50'123'500)));
}

TEST(ReceiverModels, AreFoundByNameInAnyCaseWithOrWithoutIc) {
  for (const ReceiverDescription& model : ReceiverModels()) {
    const std::string name(model.name);
    std::string lower;
    for (char ch : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const std::string& asked : {name, lower, name.substr(3), lower.substr(3)}) {
      EXPECT_EQ(FindReceiverModel(asked), &model) << asked;
    }
  }
  EXPECT_EQ(&ReceiverModels().front(), &kIcR7000);
  for (const char* none : {"", "IC-", "IC-R7", "R70000", "IC-R7000 ", "ICR7000x", "IC-IC-R7000"}) {
    EXPECT_EQ(FindReceiverModel(none), nullptr) << none;
  }
}

TEST(ReceiverModels, HaveNamesAndAddressesOfTheirOwnThatTheBusCanCarry) {
  std::set<std::string_view> names;
  std::set<uint8_t> addresses;
  for (const ReceiverDescription& model : ReceiverModels()) {
    EXPECT_TRUE(names.insert(model.name).second) << model.name;
    EXPECT_TRUE(addresses.insert(model.address).second) << model.name;
    // 00 is every controller's, E0 and chanbox's own are controllers, FA to FF are no address.
    EXPECT_NE(model.address, 0x00) << model.name;
    EXPECT_NE(model.address, 0xE0) << model.name;
    EXPECT_NE(model.address, kControllerAddress) << model.name;
    EXPECT_LT(model.address, 0xFA) << model.name;
  }
}

class EveryDescribedModel : public ::testing::TestWithParam<const ReceiverDescription*> {
 protected:
  const ReceiverDescription& model() const { return *GetParam(); }
};

std::vector<const ReceiverDescription*> AllModels() {
  std::vector<const ReceiverDescription*> models;
  for (const ReceiverDescription& model : ReceiverModels()) models.push_back(&model);
  return models;
}

std::string NameOf(const ::testing::TestParamInfo<const ReceiverDescription*>& info) {
  std::string name(info.param->name);
  for (char& ch : name) {
    if (ch == '-') ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Models, EveryDescribedModel, ::testing::ValuesIn(AllModels()), NameOf);

TEST_P(EveryDescribedModel, OffersItsFactorySpeedFirstAndEachSpeedOnce) {
  ASSERT_FALSE(model().speeds.empty());
  EXPECT_EQ(model().FactorySpeed(), model().speeds.front());
  std::set<int> seen;
  for (int speed : model().speeds) {
    EXPECT_TRUE(seen.insert(speed).second) << speed;
    EXPECT_GE(speed, 300) << speed;
    EXPECT_LE(speed, 115200) << speed;
  }
}

// Select-memory's data back to the number it names: one byte, or two high pair first.
std::optional<int> NumberOf(const Bytes& data) {
  for (uint8_t byte : data) {
    if (!IsPackedBcd(byte)) return std::nullopt;
  }
  if (data.size() == 1) return PackedBcdValue(data[0]);
  if (data.size() == 2) return PackedBcdValue(data[0]) * 100 + PackedBcdValue(data[1]);
  return std::nullopt;
}

TEST_P(EveryDescribedModel, NamesEachMemoryAndScanEdgeOnceAndNeverWrapsANumber) {
  std::vector<int> numbers;
  for (int n = model().memories.first; n <= model().memories.last; ++n) numbers.push_back(n);
  if (model().scan_edges) {
    EXPECT_FALSE(model().memories.Has(model().scan_edges->first));
    EXPECT_FALSE(model().memories.Has(model().scan_edges->last));
    for (int n = model().scan_edges->first; n <= model().scan_edges->last; ++n) {
      numbers.push_back(n);
    }
  }
  ASSERT_GT(model().MemoryCount(), 0);
  // A memory-content receiver names a memory by its record's address (bank or group, then
  // channel), the others by select-memory's data.
  const MemoryRecordFormat* record = model().record;
  std::set<Bytes> sent;
  for (int n : numbers) {
    const std::optional<Bytes> data =
        record ? RecordAddress(*record, n) : model().MemoryNumberData(n);
    ASSERT_TRUE(data) << n;
    EXPECT_EQ(record ? MemoryOfAddress(*record, *data) : NumberOf(*data), n) << n;
    EXPECT_TRUE(sent.insert(*data).second) << n;
  }
  // Numbers no form carries, and for the banked receivers banks they lack (24, 240).
  for (int none : {-1, 10'000, 12'345, 24'000, 99'999}) {
    if (record) {
      // The IC-R8600's group 0100; an IC-R8500 bank of 346 channels or more.
      if (none == 10'000 || none == 12'345) continue;
      EXPECT_EQ(RecordAddress(*record, none), std::nullopt) << none;
    } else {
      EXPECT_EQ(model().MemoryNumberData(none), std::nullopt) << none;
    }
  }
}

TEST_P(EveryDescribedModel, SetsOnlyFrequenciesItHoldsAndKeepsWhatItWasSet) {
  ASSERT_FALSE(model().settable.empty());
  ASSERT_FALSE(model().holds.empty());
  for (const FrequencyRange& range : model().settable) {
    EXPECT_LE(range.low, range.high);
    EXPECT_TRUE(model().Holds(range.low) && model().Holds(range.high));
    // The ends are frequencies the receiver keeps as they are, within five BCD bytes.
    EXPECT_EQ(model().AtReceiver(range.low), range.low);
    EXPECT_EQ(model().AtReceiver(range.high), range.high);
    EXPECT_LT(range.high, Hz(10'000'000'000));
  }
  EXPECT_LE(model().LowestHeld(), model().LowestSettable());
  EXPECT_FALSE(model().Settable(Hz(model().LowestSettable().hz() - 1)));
  EXPECT_FALSE(model().Settable(Hz(model().HighestSettable().hz() + 1)));
}

TEST_P(EveryDescribedModel, HoldsWhatItWasSetOnItsOwnResolution) {
  const int64_t resolution = model().resolution.hz();
  ASSERT_GT(resolution, 0);
  for (const FrequencyRange& range : model().holds) {
    const int64_t span = range.high.hz() - range.low.hz();
    for (int step = 0; step <= 1000; ++step) {
      // A spread of odd frequencies across the range, with digits below every unit.
      const Frequency f = Hz(range.low.hz() + span / 1000 * step + (step * 7919) % 1'000'003);
      const Frequency kept = model().AtReceiver(f);
      EXPECT_EQ(kept.hz() % resolution, 0) << f.hz();
      EXPECT_EQ(model().AtReceiver(kept), kept) << f.hz();
      EXPECT_TRUE(model().SameAtReceiver(f, kept)) << f.hz();
    }
  }
}

TEST_P(EveryDescribedModel, ReadsEachModeItSetsBackAsThatModeAndFilter) {
  ASSERT_FALSE(model().modes.empty());
  std::set<ModeCode> listed;
  std::set<Bytes> sent;
  for (const ModeEncoding& encoding : model().modes) {
    EXPECT_TRUE(listed.insert(encoding.mode).second) << encoding.mode;
    EXPECT_TRUE(NameOfMode(encoding.mode)) << encoding.mode;
    std::vector<FilterCode> filters = {kFilterNone};
    filters.insert(filters.end(), encoding.filters.begin(), encoding.filters.end());
    for (FilterCode filter : filters) {
      const std::optional<Bytes> data = model().ModeData(encoding.mode, filter);
      ASSERT_TRUE(data) << encoding.mode << "/" << int{filter};
      EXPECT_TRUE(sent.insert(*data).second) << encoding.mode << "/" << int{filter};
      EXPECT_EQ(model().ModeOfData(*data), (ModeAndFilter{encoding.mode, filter}))
          << encoding.mode << "/" << int{filter};
    }
    EXPECT_FALSE(model().SetsMode(encoding.mode, 0x04)) << encoding.mode;
  }
  EXPECT_FALSE(model().SetsMode(kModeNone));
  EXPECT_EQ(model().ModeOfData(Bytes{0xFF}), ModeAndFilter{});
  EXPECT_EQ(model().ModeOfData(Bytes{}), ModeAndFilter{});
}

TEST(ReceiverDescriptionModes, AcceptAnswersOfOneByteOrTwoAndKeepTheFilterRead) {
  const ReceiverDescription& model = *FindReceiverModel("IC-R9000");
  const struct {
    const char* what;
    Bytes data;
    ModeAndFilter mode;
  } cases[] = {
      {"the mode byte alone", {0x02}, {kModeAm, kFilterNone}},
      {"with its filter", {0x02, 0x03}, {kModeAm, 0x03}},
      {"a filter byte 00 is the mode's own", {0x02, 0x00}, {kModeAm, kFilterNone}},
      {"a filter it has none of", {0x05, 0x07}, {kModeFm, kFilterNone}},
      {"a mode it has none of", {0x11, 0x01}, {}},
      {"not BCD after the mode", {0x02, 0xFF}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(model.ModeOfData(c.data), c.mode) << c.what;
}

}  // namespace
}  // namespace chanbox
