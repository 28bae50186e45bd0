// restore --changed and --memories through the real program against chanbox-sim on a pty: the
// trace shows that only the memories that differ are written and only those chosen are asked
// for, and the simulator's memories afterwards that nothing else changed.

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/command_run.h"
#include "e2e/expected_files.h"
#include "e2e/simulator_commands.h"

namespace chanbox::e2e {
namespace {

// The simulator's own memories with memory 2 moved, memory 5 emptied and memory 60 filled.
FileLines EditedLines() {
  FileLines lines = BuiltInMemoryLines();
  for (auto& [number, line] : lines) {
    if (number == 2) line = "146.2350\tFMN";
    if (number == 5) line = "";
  }
  lines.push_back({60, "145.5000\tFM"});
  return lines;
}

// How many frames chanbox sent with each command byte, from its trace ("... > FE FE 08 E0 09
// FD  sent").
std::map<std::string, int> SentCommands(const std::string& trace) {
  std::map<std::string, int> sent;
  std::istringstream lines(trace);
  for (std::string line; std::getline(lines, line);) {
    if (!line.ends_with("  sent")) continue;
    std::istringstream words(line);
    std::vector<std::string> word(7);
    for (std::string& w : word) words >> w;
    if (word[1] == ">" && word[2] == "FE") ++sent[word[6]];
  }
  return sent;
}

class ChangedRestore : public SimulatorCommands, public ::testing::Test {};

TEST_F(ChangedRestore, WritesOnlyTheMemoriesThatDifferAndReadsBackOnlyThose) {
  directory_.WriteFile("mem.frq", FrequencyFile(EditedLines()));
  StartSimulator({});
  const CommandResult restore = Chanbox({"restore", "mem.frq", "--changed", "--yes", "--verify",
                                         "--backup", "saved.frq", "--trace", "trace.log"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_NE(restore.err.find(": 3 of them differ from mem.frq, 94 already hold what it says."),
            std::string::npos)
      << Describe(restore);
  for (const char* said :
       {"Programmed 2 memories and cleared 1 from mem.frq; left 96 as they were.\n",
        "Left 94 memories as they were because they already held what mem.frq says.\n"}) {
    EXPECT_NE(restore.out.find(said), std::string::npos) << Describe(restore);
  }
  EXPECT_NE(restore.out.find("Verified 3 memories"), std::string::npos) << Describe(restore);
  const std::map<std::string, int> sent = SentCommands(directory_.ReadFile("trace.log").value());
  EXPECT_EQ(sent.at("09"), 2);
  EXPECT_EQ(sent.at("0B"), 1);
  // 99 memories read, 3 written, 3 read back: the backup is the first read, not another.
  EXPECT_EQ(sent.at("08"), 99 + 3 + 3);
  EXPECT_EQ(directory_.ReadFile("saved.frq"), BuiltInMemoriesFile());
  EXPECT_EQ(SimulatorMemories(), FrequencyFile(EditedLines()));

  // The same file again: nothing differs, nothing is written.
  StartSimulator({"--memories", directory_.PathOf("mem.frq")});
  const CommandResult again =
      Chanbox({"restore", "mem.frq", "--changed", "--yes", "--trace", "again.log"});
  ASSERT_EQ(again.exit_status, 0) << Describe(again);
  EXPECT_NE(again.out.find("Sent nothing"), std::string::npos) << Describe(again);
  const std::map<std::string, int> second = SentCommands(directory_.ReadFile("again.log").value());
  EXPECT_FALSE(second.contains("09"));
  EXPECT_FALSE(second.contains("0B"));
}

TEST_F(ChangedRestore, AMemoryNotReadIsWrittenAsTheFileGivesItUnlessABackupIsAsked) {
  const struct {
    std::vector<std::string> options;
    int status;
    std::string said;
    int writes;  // stores and clears sent
  } cases[] = {
      // Memory 7 is not edited, but cannot be read: it is written too.
      {{},
       0,
       "memory 7 was not read, so what it holds is not known: it is written as the file "
       "gives it.",
       4},
      // A backup with a memory missing is no backup: nothing is sent.
      {{"--backup", "saved.frq"}, 1, "nothing was saved or sent to the receiver", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    directory_.WriteFile("mem.frq", FrequencyFile(EditedLines()));
    std::remove(directory_.PathOf("trace.log").c_str());  // a trace is appended to
    StartSimulator({"--ng", "03@7"});
    std::vector<std::string> arguments = {"restore", "mem.frq", "--changed",
                                          "--yes",   "--trace", "trace.log"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const CommandResult restore = Chanbox(arguments);
    EXPECT_EQ(restore.exit_status, c.status) << Describe(restore);
    EXPECT_NE(restore.err.find(c.said), std::string::npos) << Describe(restore);
    std::map<std::string, int> sent = SentCommands(directory_.ReadFile("trace.log").value());
    EXPECT_EQ(sent["09"] + sent["0B"], c.writes);
    EXPECT_FALSE(directory_.Exists("saved.frq"));
  }
}

TEST_F(ChangedRestore, MemoriesLimitsBackupRestoreAndDiffToThoseChosen) {
  directory_.WriteFile("mem.frq", FrequencyFile(EditedLines()));
  StartSimulator({});
  const CommandResult backup =
      Chanbox({"backup", "part.frq", "--memories", "1-3,90", "--trace", "backup.log"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_NE(backup.out.find("Saved memories 1-3, 90 to part.frq."), std::string::npos)
      << Describe(backup);
  EXPECT_EQ(SentCommands(directory_.ReadFile("backup.log").value()).at("08"), 4);
  FileLines part;
  for (int n = 1; n <= 99; ++n) part.push_back({n, "unread"});
  for (const auto& [number, line] : BuiltInMemoryLines()) {
    if (number <= 3 || number == 90) part[static_cast<size_t>(number - 1)].second = line;
  }
  EXPECT_EQ(directory_.ReadFile("part.frq"), FrequencyFile(part));

  // Memories 2 and 5 of the file differ from the receiver, and 60: only 1-10 are compared.
  const CommandResult diff = Chanbox({"diff", "mem.frq", "radio", "--memories", "1-10"});
  EXPECT_EQ(diff.exit_status, 1) << Describe(diff);
  EXPECT_NE(diff.out.find("2 memories differ between mem.frq and radio."), std::string::npos)
      << Describe(diff);
  EXPECT_EQ(diff.out.find("memory 60:"), std::string::npos) << Describe(diff);

  const CommandResult restore =
      Chanbox({"restore", "mem.frq", "--yes", "--memories", "2", "--verify"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_NE(restore.out.find("Verified 1 memory"), std::string::npos) << Describe(restore);
  EXPECT_NE(restore.err.find("verifying memory 2 (1/1): "), std::string::npos) << Describe(restore);
  FileLines expected = BuiltInMemoryLines();
  for (auto& [number, line] : expected) {
    if (number == 2) line = "146.2350\tFMN";
  }
  EXPECT_EQ(SimulatorMemories(), FrequencyFile(expected));
}

TEST_F(ChangedRestore, ABadRangeIsAWrongCommandLineAndNothingIsSent) {
  directory_.WriteFile("mem.frq", FrequencyFile(EditedLines()));
  StartSimulator({});
  const struct {
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      {{"restore", "mem.frq", "--yes", "--memories", "0-5"},
       "the IC-R7000's memories are 1 to 99, and memory 0 is none of them"},
      {{"restore", "mem.frq", "--yes", "--changed", "--mem=98-120"},
       "memories 100 to 120 are none of them"},
      {{"backup", "out.frq", "--memories", "100"}, "memory 100 is none of them"},
      {{"diff", "mem.frq", "radio", "--memories", "5-3"}, "--memories needs memory numbers"},
      {{"restore", "mem.frq", "--yes", "--memories", "1,,2"}, "not 1,,2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const CommandResult run = Chanbox(c.arguments);
    EXPECT_EQ(run.exit_status, 2) << Describe(run);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << Describe(run);
    EXPECT_FALSE(directory_.Exists("out.frq"));
  }
  EXPECT_EQ(SimulatorMemories(), BuiltInMemoriesFile());
}

}  // namespace
}  // namespace chanbox::e2e

namespace chanbox::e2e {
namespace {

// The frames of a trace that store or clear a memory on a memory-content receiver: memory-
// content frames longer than a read (the first of them, the trace starting with a read), and
// memory clears.
int RecordWrites(const std::string& trace) {
  std::istringstream lines(trace);
  size_t read_length = 0;
  int writes = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!line.ends_with("  sent") || line.find(" > FE FE ") == std::string::npos) continue;
    std::istringstream words(line);
    std::vector<std::string> word;
    for (std::string w; words >> w;) word.push_back(w);
    if (word.size() < 8) continue;
    if (word[6] == "0B") ++writes;
    if (word[6] != "1A") continue;
    if (read_length == 0) read_length = word.size();
    writes += word.size() > read_length;
  }
  return writes;
}

// The CSV with the Frequency of its first channel in use moved up by 5 kHz.
std::string WithOneFrequencyMoved(const std::string& csv) {
  std::istringstream lines(csv);
  std::string out;
  bool moved = false;
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    if (!moved && fields.size() > 2 && !fields[2].empty() && fields[0] != "Location") {
      fields[2] = std::to_string(std::stod(fields[2]) + 0.005);
      moved = true;
      line.clear();
      for (size_t k = 0; k < fields.size(); ++k) line += (k > 0 ? "," : "") + fields[k];
    }
    out += line + "\n";
  }
  EXPECT_TRUE(moved);
  return out;
}

// A model and the memories a test works on: the IC-R8600's first two groups, where its
// simulator holds memories.
struct RecordModel {
  const char* name;
  const char* memories;
};

class ChangedRecords : public SimulatorCommands, public ::testing::TestWithParam<RecordModel> {};

INSTANTIATE_TEST_SUITE_P(Models, ChangedRecords,
                         ::testing::Values(RecordModel{"IC-R75", "1-99"},
                                           RecordModel{"IC-R8600", "0-199"}),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           for (char& ch : name) ch = ch == '-' ? '_' : ch;
                           return name;
                         });

TEST_P(ChangedRecords, AMemoryIsWrittenOnlyWhereTheRecordSentWouldDiffer) {
  const std::vector<std::string> receiver = {"--model", GetParam().name, "--memories",
                                             GetParam().memories};
  auto with = [&](std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), receiver.begin(), receiver.end());
    return Chanbox(arguments);
  };
  StartSimulator({"--model", GetParam().name});
  const CommandResult backup = with({"backup", "own.csv"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);

  // The first restore may write the memories whose records the CSV does not carry whole; once
  // the receiver holds what it sent, the same file sends nothing.
  const CommandResult first = with({"restore", "own.csv", "--changed", "--yes"});
  ASSERT_EQ(first.exit_status, 0) << Describe(first);
  const CommandResult again =
      with({"restore", "own.csv", "--changed", "--yes", "--trace", "again.log"});
  ASSERT_EQ(again.exit_status, 0) << Describe(again);
  EXPECT_NE(again.out.find("Sent nothing"), std::string::npos) << Describe(again);
  EXPECT_EQ(RecordWrites(directory_.ReadFile("again.log").value()), 0);

  // One frequency edited: one record written.
  directory_.WriteFile("edited.csv", WithOneFrequencyMoved(*directory_.ReadFile("own.csv")));
  const CommandResult edited =
      with({"restore", "edited.csv", "--changed", "--yes", "--verify", "--trace", "edited.log"});
  ASSERT_EQ(edited.exit_status, 0) << Describe(edited);
  EXPECT_NE(edited.err.find(": 1 of them differs from edited.csv"), std::string::npos)
      << Describe(edited);
  EXPECT_NE(edited.out.find("Verified 1 memory"), std::string::npos) << Describe(edited);
  EXPECT_EQ(RecordWrites(directory_.ReadFile("edited.log").value()), 1);
}

}  // namespace
}  // namespace chanbox::e2e
