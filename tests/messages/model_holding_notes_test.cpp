// What each model cannot hold of a file, asked of its description: memory numbers it lacks
// (its scan edges are numbers it has), modes it lacks or filters it does not take with a mode,
// and whether a frequency file can be its file at all.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "messages/holding_notes.h"

namespace chanbox {
namespace {

class EveryModelsHolding : public ::testing::TestWithParam<const ReceiverDescription*> {
 protected:
  const ReceiverDescription& model() const { return *GetParam(); }
};

Channel InUse(ModeCode mode, FilterCode filter = kFilterNone) {
  Channel channel;
  channel.frequency = Frequency::FromMHz(7);
  channel.mode = mode;
  channel.filter = filter;
  return channel;
}

TEST_P(EveryModelsHolding, NamesTheMemoryNumbersItLacks) {
  const MemoryNumbers memories = model().memories;
  EXPECT_EQ(MissingMemoryNote(memories.first, model()), std::nullopt);
  EXPECT_EQ(MissingMemoryNote(memories.last, model()), std::nullopt);
  if (model().scan_edges) {
    EXPECT_EQ(MissingMemoryNote(model().scan_edges->first, model()), std::nullopt);
  }
  // Past the memories and the scan edges (the IC-R9000's edges follow memory 999).
  const int beyond = std::max(memories.last, model().scan_edges.value_or(memories).last) + 1;
  const std::optional<std::string> past = MissingMemoryNote(beyond, model());
  ASSERT_TRUE(past.has_value());
  EXPECT_NE(past->find("has no memory " + std::to_string(beyond)), std::string::npos) << *past;
  EXPECT_NE(past->find("a restore writes nothing for it"), std::string::npos) << *past;
  EXPECT_TRUE(MissingMemoryNote(memories.first - 1, model()).has_value());
}

TEST_P(EveryModelsHolding, NamesTheModesAndFiltersItLacks) {
  for (const ModeEncoding& encoding : model().modes) {
    SCOPED_TRACE(encoding.mode);
    EXPECT_EQ(MissingModeNote(InUse(encoding.mode), model()), std::nullopt);
    for (FilterCode filter : encoding.filters) {
      EXPECT_EQ(MissingModeNote(InUse(encoding.mode, filter), model()), std::nullopt);
    }
    if (encoding.filters.empty()) {
      const std::optional<std::string> note = MissingModeNote(InUse(encoding.mode, 3), model());
      ASSERT_TRUE(note.has_value());
      EXPECT_NE(note->find("with filter 3 is not one"), std::string::npos) << *note;
    }
  }
  for (const ModeName& row : kModeNames) {
    if (model().SetsMode(row.mode)) continue;
    const std::optional<std::string> note = MissingModeNote(InUse(row.mode), model());
    ASSERT_TRUE(note.has_value()) << row.name;
    EXPECT_NE(note->find(std::string(row.name) + " is none of the " + std::string(model().name) +
                         "'s modes"),
              std::string::npos)
        << *note;
  }
  EXPECT_EQ(MissingModeNote(InUse(kModeNone), model()), std::nullopt) << "no mode to lack";
  EXPECT_EQ(MissingModeNote(Channel{}, model()), std::nullopt) << "not in use";
}

TEST_P(EveryModelsHolding, RefusesAFrequencyFileOnlyWhereItsLinesAreNotTheMemories) {
  const MemoryNumbers memories = model().memories;
  const bool lines_are_memories = memories.first == 1 && memories.last <= 99;
  const std::optional<std::string> refusal = FrequencyFileRefusal(model());
  EXPECT_EQ(refusal.has_value(), !lines_are_memories);
  if (refusal) {
    EXPECT_NE(refusal->find("use a CSV file"), std::string::npos) << *refusal;
  }
  EXPECT_EQ(ScanEdgesNote(model()).has_value(), model().scan_edges.has_value());
}

INSTANTIATE_TEST_SUITE_P(Models, EveryModelsHolding, ::testing::ValuesIn([] {
                           std::vector<const ReceiverDescription*> models;
                           for (const ReceiverDescription& model : ReceiverModels()) {
                             models.push_back(&model);
                           }
                           return models;
                         }()),
                         [](const auto& info) {
                           std::string name(info.param->name);
                           for (char& ch : name) {
                             if (ch == '-') ch = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace chanbox
