// The channel files of every model: a CSV backup restores each memory exactly (memory 0, the
// 10 Hz digit, the modes beyond the IC-R7000's four, the filters), a frequency file serves the
// models whose memories are 1-99 and is refused, naming CSV, for the others before anything is
// read or sent, and a backup of some memories into a CSV marks the others so that a restore
// leaves them as they are.

#include <gtest/gtest.h>

#include "freqfile/freq_file_format.h"
#include "messages/holding_notes.h"
#include "support/cli_fixture.h"

namespace chanbox::testing {
namespace {

// The simulator's receiver of the same name (its own tables, not chanbox's).
const sim::SimulatedModel& SimulatedTwin(const ReceiverDescription& model) {
  return sim::Model(model.name);
}

// A frequency in the lower part of the model's first settable range (below 1 GHz, which the
// IC-R7100 may not set) with a digit at its resolution, so that a file that rounded it coarser
// would lose it.
sim::Hertz FineFrequency(const sim::SimulatedModel& model, int step) {
  const sim::FrequencyRange& band = model.settable.front();
  const sim::Hertz low = band.low + (band.high - band.low) / 4;
  return low - low % 1'000'000 + step * 1000 + 3 * model.resolution;
}

class EveryModelsFiles : public CliFixture,
                         public ::testing::TestWithParam<const ReceiverDescription*> {
 protected:
  const ReceiverDescription& model() const { return *GetParam(); }
  const sim::SimulatedModel& twin() const { return SimulatedTwin(model()); }

  // Memories first, last and one between, each in another of the receiver's modes.
  std::vector<int> Fill(sim::ReceiverModel& radio) const {
    const MemoryNumbers numbers = model().memories;
    const std::vector<int> used = {numbers.first, (numbers.first + numbers.last) / 2, numbers.last};
    for (size_t i = 0; i < used.size(); ++i) {
      const sim::ModeEntry& mode = twin().modes[(i * 2 + 1) % twin().modes.size()];
      radio.StoreMemory(used[i], FineFrequency(twin(), static_cast<int>(i)), mode.data);
    }
    return used;
  }

  int Run(sim::ReceiverModel& radio, const std::vector<std::string>& arguments) {
    sim::SimulatedSerialPort line{radio};
    return ChanboxAs(model(), line, arguments);
  }
};

TEST_P(EveryModelsFiles, ACsvBackupRestoresEveryMemoryExactly) {
  sim::ReceiverModel source{twin()};
  const std::vector<int> used = Fill(source);
  ASSERT_EQ(Run(source, {"backup", "all.csv"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(files.files["all.csv"], std::to_string(model().memories.last) + ","));

  sim::ReceiverModel target{twin()};
  ASSERT_EQ(Run(target, {"restore", "all.csv", "--yes", "--verify"}), kCliSuccess) << err.str();
  SCOPED_TRACE(files.files["all.csv"]);
  for (int n = model().memories.first; n <= model().memories.last; ++n) {
    ASSERT_EQ(target.memory(n), source.memory(n)) << "memory " << n;
  }
  // And the same compared both ways, by diff.
  EXPECT_EQ(Run(target, {"diff", "all.csv", "radio"}), kCliSuccess) << out.str() << err.str();
}

TEST_P(EveryModelsFiles, AFrequencyFileServesOnlyModelsNumberedOneToNinetyNine) {
  sim::ReceiverModel radio{twin()};
  const std::vector<int> used = Fill(radio);
  const bool served = FrequencyFileServes(model().memories);
  files.files["old.frq"] = " 145.5000\tFM\r\n";
  for (const std::vector<std::string>& command : {std::vector<std::string>{"backup", "all.frq"},
                                                  {"restore", "old.frq", "--yes"},
                                                  {"diff", "old.frq", "radio"},
                                                  {"convert", "old.frq", "old.csv"}}) {
    SCOPED_TRACE(command[0]);
    radio.frames_received.clear();
    const int status = Run(radio, command);
    if (served) {
      EXPECT_NE(status, kCliUsageError) << err.str();
      EXPECT_FALSE(Contains(err.str(), "use a CSV file")) << err.str();
      continue;
    }
    EXPECT_NE(status, kCliSuccess);
    EXPECT_TRUE(Contains(err.str(), "a frequency file (.frq) has lines for memories 1-99 only"))
        << err.str();
    EXPECT_TRUE(Contains(err.str(), "use a CSV file (a name ending in .csv)")) << err.str();
    EXPECT_TRUE(radio.frames_received.empty()) << "nothing read or sent";
    EXPECT_FALSE(files.files.contains("all.frq"));
    EXPECT_FALSE(files.files.contains("old.csv"));
  }
  if (!served) return;
  // A frequency file keeps the digits the model tunes to: the 10 Hz one on an IC-R71.
  ASSERT_EQ(Run(radio, {"backup", "all.frq"}), kCliSuccess) << err.str();
  sim::ReceiverModel target{twin()};
  ASSERT_EQ(Run(target, {"restore", "all.frq", "--yes"}), kCliSuccess) << err.str();
  for (int n : used) EXPECT_EQ(target.memory(n).frequency_hz, radio.memory(n).frequency_hz) << n;
}

TEST_P(EveryModelsFiles, APartialBackupIntoACsvMarksWhatItDidNotRead) {
  if (!FrequencyFileRefusal(model())) {
    GTEST_SKIP() << "a frequency file serves " << model().name << ": its partial backups go there";
  }
  sim::ReceiverModel radio{twin()};
  Fill(radio);
  ASSERT_EQ(Run(radio, {"backup", "all.csv"}), kCliSuccess) << err.str();
  // A memory the receiver answers nothing for is not read; the rest is saved, marked.
  const int lost = model().memories.first + 1;
  radio.faults.ng_in_memory.insert({0x03, lost});
  ASSERT_EQ(Run(radio, {"backup", "some.csv", "--partial"}), kCliFailure);
  const std::string& saved = files.files["some.csv"];
  EXPECT_TRUE(Contains(saved, ",ChanboxMemory\r\n")) << saved;
  EXPECT_TRUE(Contains(saved, "\r\n" + std::to_string(lost) + ",,,")) << saved;
  EXPECT_TRUE(Contains(saved, ",unread\r\n")) << saved;

  sim::ReceiverModel target{twin()};
  target.StoreMemory(lost, FineFrequency(twin(), 9), twin().modes.front().data);
  const sim::Memory kept = target.memory(lost);
  ASSERT_EQ(Run(target, {"restore", "some.csv", "--yes"}), kCliSuccess) << err.str();
  EXPECT_EQ(target.memory(lost), kept) << "not read, so left as it is";
  EXPECT_EQ(target.memory(model().memories.first), radio.memory(model().memories.first));
}

// Scan edges the receiver answers are backed up in a CSV file, by their own numbers; a restore
// names them and leaves them as they are on the receiver.
TEST_P(EveryModelsFiles, ACsvBackupKeepsTheScanEdgesTheReceiverAnswers) {
  if (!model().scan_edges) GTEST_SKIP() << model().name << " has no scan edges";
  const MemoryNumbers edges = *model().scan_edges;
  sim::ReceiverModel radio{twin()};
  Fill(radio);
  radio.StoreMemory(edges.first, FineFrequency(twin(), 7), twin().modes.front().data);
  // An edge whose number the receiver refuses is one it has not (the edges are Hamlib's alone,
  // "to be confirmed"): no fault, and no row.
  radio.faults.ng_in_memory.insert({0x08, edges.last});
  ASSERT_EQ(Run(radio, {"backup", "all.csv"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(out.str(), "and scan edge " + std::to_string(edges.first))) << out.str();
  EXPECT_TRUE(Contains(err.str(), "the receiver refused scan edge " + std::to_string(edges.last)))
      << err.str();
  EXPECT_TRUE(Contains(files.files["all.csv"], "\r\n" + std::to_string(edges.first) + ","));
  EXPECT_FALSE(Contains(files.files["all.csv"], "\r\n" + std::to_string(edges.last) + ","));

  sim::ReceiverModel target{twin()};
  const sim::Memory edge_before = target.memory(edges.first);
  ASSERT_EQ(Run(target, {"restore", "all.csv", "--yes"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(err.str(), "holds scan edge " + std::to_string(edges.first) +
                                      ", which restore leaves as it is"))
      << err.str();
  EXPECT_EQ(target.memory(edges.first), edge_before);

  if (!FrequencyFileServes(model().memories)) return;
  // A frequency file has no line for an edge: the backup says where they are kept.
  radio.frames_received.clear();
  ASSERT_EQ(Run(radio, {"backup", "all.frq"}), kCliSuccess) << err.str();
  EXPECT_TRUE(Contains(err.str(), "are kept in a CSV file only")) << err.str();
  for (const Bytes& frame : radio.frames_received) {
    EXPECT_FALSE(frame.size() == 8 && frame[4] == 0x08 && frame[5] >= 0x09) << "an edge selected";
  }
}

// What the chosen model cannot hold of a file is named before the question, by line, and
// nothing is written from it: a memory number it lacks, a frequency outside its ranges, a mode
// it has not. The IC-R71 has memories 1-32 and tunes 0.1-30 MHz.
TEST(ModelFiles, TheIcR71IsToldWhatItCannotHoldBeforeTheQuestion) {
  const ReceiverDescription& model = *FindReceiverModel("IC-R71");
  CliFixture cli;
  cli.answer = false;
  sim::ReceiverModel radio{SimulatedTwin(model)};
  sim::SimulatedSerialPort line{radio};
  std::string file = " 7.1000\t16\r\n 145.5000\tAM\r\n";  // D-STAR; above 30 MHz
  for (int n = 3; n < 40; ++n) file += "\r\n";
  file += "14.2000\tAM\r\n";  // line 40
  cli.files.files["mixed.frq"] = file;
  EXPECT_EQ(cli.ChanboxAs(model, line, {"restore", "mixed.frq"}), kCliFailure);
  const std::string said = cli.err.str();
  EXPECT_TRUE(Contains(said,
                       "mixed.frq line 40: the IC-R71 has no memory 40 (it has memories "
                       "1-32): a restore writes nothing for it"))
      << said;
  ASSERT_EQ(cli.questions.size(), 1u);
  const std::string& question = cli.questions[0];
  EXPECT_TRUE(Contains(question, "D-STAR") || Contains(question, "mode 16")) << question;
  EXPECT_TRUE(Contains(question, "145.5000")) << question;
  EXPECT_LT(said.find("line 40"), said.size()) << "before the question was asked";
  for (const Bytes& frame : radio.frames_received) {
    EXPECT_NE(frame[4], 0x09) << "declined: nothing written";
  }
}

// A CSV that leaves memories empty: a model with memory clear clears them, the IC-R71 (no
// memory clear) leaves them as they are and says so, and --verify counts no difference there.
TEST_P(EveryModelsFiles, MemoriesACsvLeavesEmptyAreClearedOnlyWhereTheModelCan) {
  sim::ReceiverModel radio{twin()};
  const std::vector<int> used = Fill(radio);
  const int first = model().memories.first;
  const std::string one_row =
      "Location,Frequency,Mode\r\n" + std::to_string(first) + ",7.100000," + "AM" + "\r\n";
  files.files["one.csv"] = one_row;
  ASSERT_EQ(Run(radio, {"restore", "one.csv", "--yes", "--verify"}), kCliSuccess)
      << out.str() << err.str();
  const int last = model().memories.last;
  if (model().has_memory_clear) {
    EXPECT_TRUE(radio.memory(last).blank);
    EXPECT_TRUE(Contains(out.str(), "cleared")) << out.str();
    return;
  }
  EXPECT_FALSE(radio.memory(last).blank) << "left as it is";
  ASSERT_EQ(questions.size(), 0u) << "--yes";
  EXPECT_TRUE(Contains(out.str(), "Programmed 1 memory from one.csv; left " +
                                      std::to_string(model().memories.Count() - 1) +
                                      " as they were."))
      << out.str();
  EXPECT_FALSE(Contains(out.str(), "cleared")) << out.str();
  EXPECT_FALSE(Contains(err.str(), "differs")) << err.str();
}

// The IC-R9000's files are CSV alone: a restore's --backup SAVED goes to one, a .frq for it is
// refused before anything is read, and show lists its filters in a column of their own.
TEST(ModelFiles, TheIcR9000KeepsItsSafetyBackupAndFiltersInCsv) {
  const ReceiverDescription& model = *FindReceiverModel("IC-R9000");
  CliFixture cli;
  sim::ReceiverModel radio{SimulatedTwin(model)};
  sim::SimulatedSerialPort line{radio};
  radio.StoreMemory(0, 14'070'130, {0x01, 0x02});  // USB, filter 02
  cli.files.files["new.csv"] = "Location,Frequency,Mode,ChanboxFilter\r\n999,145.500000,FM,1\r\n";
  EXPECT_EQ(cli.ChanboxAs(model, line, {"restore", "new.csv", "--yes", "--backup", "saved.frq"}),
            kCliFailure);
  EXPECT_TRUE(Contains(cli.err.str(), "saved.frq: a frequency file (.frq)")) << cli.err.str();
  EXPECT_TRUE(radio.frames_received.empty());
  ASSERT_EQ(cli.ChanboxAs(model, line, {"restore", "new.csv", "--yes", "--backup", "saved.csv"}),
            kCliSuccess)
      << cli.err.str();
  const std::string& saved = cli.files.files["saved.csv"];
  EXPECT_TRUE(Contains(saved, "\r\n0,,14.070130,")) << saved;
  EXPECT_TRUE(Contains(saved, ",USB,")) << saved;
  ASSERT_EQ(cli.ChanboxAs(model, line, {"show", "saved.csv"}), kCliSuccess) << cli.err.str();
  EXPECT_TRUE(Contains(cli.out.str(), "Mode  Filter")) << cli.out.str();
  EXPECT_TRUE(Contains(cli.out.str(), " 0  14.07013  USB   2")) << cli.out.str();
  // Put back, the memory is as it was, filter and all.
  ASSERT_EQ(cli.ChanboxAs(model, line, {"restore", "saved.csv", "--yes"}), kCliSuccess)
      << cli.err.str();
  EXPECT_EQ(radio.memory(0).mode_data, (Bytes{0x01, 0x02}));
  EXPECT_TRUE(radio.memory(999).blank);
}

// The models whose memories are a frequency and a mode; a memory-content receiver's record
// travels in its files as the record tests show.
INSTANTIATE_TEST_SUITE_P(Models, EveryModelsFiles, ::testing::ValuesIn([] {
                           std::vector<const ReceiverDescription*> models;
                           for (const ReceiverDescription& model : ReceiverModels()) {
                             if (model.memory_protocol == MemoryProtocolKind::kSelectThenRead)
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
}  // namespace chanbox::testing
