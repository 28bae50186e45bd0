// --memories RANGE as the command line reads it, and restore --changed and --memories as the
// tools run them on an in-process IC-R7000: the question after the reads with exact counts,
// nothing sent on a "no", and the memories outside the choice never asked for.

#include "cli/cli_memory_range.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtin_memories.h"
#include "cli/cli_arguments.h"
#include "freqfile/freq_file_format.h"
#include "support/cli_fixture.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

constexpr uint8_t kWriteMemory = 0x09;
constexpr uint8_t kClearMemory = 0x0B;

TEST(MemoryRanges, ReadsNumbersRunsAndListsAndNothingElse) {
  const struct {
    std::string text;
    std::optional<std::vector<MemoryNumbers>> runs;
  } cases[] = {
      {"5", {{{5, 5}}}},
      {"100-199", {{{100, 199}}}},
      {"1-10,20,30-39", {{{1, 10}, {20, 20}, {30, 39}}}},
      {"1-10, 20 , 30 - 39", {{{1, 10}, {20, 20}, {30, 39}}}},
      {"0", {{{0, 0}}}},
      {"7-7", {{{7, 7}}}},
      {"", std::nullopt},
      {"10-5", std::nullopt},
      {"1,,2", std::nullopt},
      {"1,", std::nullopt},
      {"-5", std::nullopt},
      {"5-", std::nullopt},
      {"1-2-3", std::nullopt},
      {"+5", std::nullopt},
      {"five", std::nullopt},
      {"1.5", std::nullopt},
      {"99999999", std::nullopt},
      {"1 2", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadMemoryRanges(c.text), c.runs) << '"' << c.text << '"';
  }
}

TEST(MemoryRanges, TheOptionAndItsAbbreviationsAreReadWhereTheyAreTaken) {
  for (const std::vector<std::string>& line :
       std::vector<std::vector<std::string>>{{"backup", "a.frq", "--memories", "1-10,20"},
                                             {"restore", "a.frq", "--mem=1-10,20", "--changed"},
                                             {"diff", "a.frq", "radio", "--me", "1-10,20"}}) {
    CliParse parse = ParseCliArguments(line);
    ASSERT_TRUE(parse.request) << parse.error;
    EXPECT_EQ(parse.request->memories, (std::vector<MemoryNumbers>{{1, 10}, {20, 20}}));
  }
  CliParse changed = ParseCliArguments({"restore", "a.frq", "--ch"});
  ASSERT_TRUE(changed.request) << changed.error;
  EXPECT_TRUE(changed.request->changed);

  const struct {
    std::vector<std::string> line;
    std::string said;
  } refused[] = {
      {{"restore", "a.frq", "--memories", "5-1"}, "--memories needs memory numbers"},
      {{"restore", "a.frq", "--memories"}, "--memories needs memory numbers"},
      {{"backup", "a.frq", "--memories=x"}, ", not x"},
      {{"show", "a.frq", "--memories", "5"}, "show does not take the option --memories"},
      {{"convert", "a.frq", "b.csv", "--memories", "5"}, "does not take the option --memories"},
      {{"backup", "a.frq", "--changed"}, "backup does not take the option --changed"},
      {{"backup", "a.frq", "--scan-only", "--memories", "80-85"}, "cannot be given together"},
  };
  for (const auto& c : refused) {
    CliParse parse = ParseCliArguments(c.line);
    EXPECT_FALSE(parse.request) << c.said;
    EXPECT_NE(parse.error.find(c.said), std::string::npos) << parse.error;
  }
}

// The IC-R7000's own memories in a file, as a backup of it writes them, with memory 1 moved,
// memory 3 emptied and memory 60 given memory 2's channel: three memories that differ.
std::string EditedFile(CliFixture& cli) {
  EXPECT_EQ(cli.Chanbox({"backup", "own.frq"}), kCliSuccess);
  std::vector<std::string> lines;
  const std::string& own = cli.files.files["own.frq"];
  for (size_t at = 0; at < own.size();) {
    const size_t end = own.find("\r\n", at);
    lines.push_back(own.substr(at, end - at));
    at = end + 2;
  }
  EXPECT_GE(lines.size(), 60u);  // a frequency file ends after its last channel in use
  lines[0] = "145.5000" + lines[0].substr(lines[0].find('\t'));
  lines[2] = "";
  lines[59] = lines[1];
  std::string file;
  for (const std::string& line : lines) file += line + "\r\n";
  cli.receiver.frames_received.clear();
  cli.files.writes.clear();
  return file;
}

int WritesSent(const sim::ReceiverModel& receiver) {
  int writes = 0;
  for (const Bytes& frame : receiver.frames_received) {
    writes += frame.size() > 5 && (frame[4] == kWriteMemory || frame[4] == kClearMemory);
  }
  return writes;
}

TEST(CliRestoreChanged, AsksAfterTheReadsWithTheCountsAndSendsNothingOnANo) {
  CliFixture cli;
  sim::LoadBuiltInMemories(cli.receiver);
  cli.files.files["mem.frq"] = EditedFile(cli);
  cli.answer = false;
  EXPECT_EQ(cli.Chanbox({"restore", "mem.frq", "--changed"}), kCliFailure);
  ASSERT_EQ(cli.questions.size(), 1u);
  // Memories 44 and 45 are above 1000 MHz: left alone whatever they hold, so not read.
  EXPECT_TRUE(Contains(cli.questions[0],
                       "Read 97 memories of the receiver on /dev/ttyS0: 3 of them differ from "
                       "mem.frq, 94 already hold what it says.\n"
                       "This will overwrite 3 of the 99 memory channels of the receiver on "
                       "/dev/ttyS0.\nmem.frq: 2 memories to be programmed, 1 to be cleared, 96 "
                       "left as they are.\n"))
      << cli.questions[0];
  // Every memory read before the question but those no write could set.
  EXPECT_EQ(cli.SelectedMemories().size(), 97u);
  EXPECT_EQ(WritesSent(cli.receiver), 0);
  EXPECT_TRUE(cli.files.writes.empty());
}

TEST(CliRestoreChanged, WritesTheMemoriesThatDifferAndReadsBackOnlyThose) {
  CliFixture cli;
  sim::LoadBuiltInMemories(cli.receiver);
  const std::string file = EditedFile(cli);
  cli.files.files["mem.frq"] = file;
  EXPECT_EQ(cli.Chanbox(
                {"restore", "mem.frq", "--changed", "--yes", "--verify", "--backup", "saved.frq"}),
            kCliSuccess)
      << cli.err.str();
  EXPECT_EQ(WritesSent(cli.receiver), 3);
  // The reads, then three writes, then the three read back: no second read for the backup.
  std::vector<int> expected;
  for (int n = 1; n <= 99; ++n) expected.push_back(n);
  for (int n : {1, 3, 60}) expected.push_back(n);  // written
  for (int n : {1, 3, 60}) expected.push_back(n);  // verified
  const std::vector<int> selected = cli.SelectedMemories();
  EXPECT_EQ(selected, expected);
  EXPECT_TRUE(Contains(cli.out.str(),
                       "Left 94 memories as they were because they already held "
                       "what mem.frq says.\n"))
      << cli.out.str();
  EXPECT_TRUE(Contains(cli.out.str(), "Verified 3 memories: the receiver holds what was written."))
      << cli.out.str();
  ASSERT_TRUE(cli.files.files.count("saved.frq"));
  EXPECT_NE(cli.files.files["saved.frq"], file) << "the backup holds what was read, not the file";

  // Restored again: nothing left to write, nothing sent.
  cli.receiver.frames_received.clear();
  EXPECT_EQ(cli.Chanbox({"restore", "mem.frq", "--changed", "--yes"}), kCliSuccess);
  EXPECT_EQ(WritesSent(cli.receiver), 0);
  EXPECT_TRUE(Contains(cli.out.str(), "Sent nothing")) << cli.out.str();
}

TEST(CliRestoreChanged, MemoriesLimitsWhatIsReadWrittenAndAsked) {
  CliFixture cli;
  sim::LoadBuiltInMemories(cli.receiver);
  cli.files.files["mem.frq"] = EditedFile(cli);
  cli.answer = false;
  EXPECT_EQ(cli.Chanbox({"restore", "mem.frq", "--memories", "1-2,60"}), kCliFailure);
  ASSERT_EQ(cli.questions.size(), 1u);
  EXPECT_TRUE(Contains(cli.questions[0],
                       "Only memories 1-2, 60 (--memories) are restored; the other 96 are left "
                       "as they are.\nThis will overwrite 3 of the 99 memory channels"))
      << cli.questions[0];

  cli.answer = true;
  cli.receiver.frames_received.clear();
  EXPECT_EQ(cli.Chanbox({"restore", "mem.frq", "--memories", "1-2,60", "--changed"}), kCliSuccess)
      << cli.err.str();
  EXPECT_EQ(cli.SelectedMemories(), (std::vector<int>{1, 2, 60, 1, 60}));
  EXPECT_FALSE(cli.receiver.memory(3).blank) << "memory 3 was not among those chosen";
}

TEST(CliMemoryChoice, ANumberTheModelLacksIsAWrongCommandLineNamingItsNumbers) {
  const struct {
    std::vector<std::string> line;
    std::string said;
  } cases[] = {
      {{"restore", "mem.frq", "--memories", "0-5", "--yes"},
       "chanbox: --memories: the IC-R7000's memories are 1 to 99, and memory 0 is none of them"},
      {{"backup", "out.frq", "--memories", "90-120"},
       "the IC-R7000's memories are 1 to 99, and memories 100 to 120 are none of them"},
      {{"diff", "mem.frq", "radio", "--memories", "1,100"}, "memory 100 is none of them"},
  };
  for (const auto& c : cases) {
    CliFixture cli;
    cli.files.files["mem.frq"] = "145.5000\tFM\r\n";
    EXPECT_EQ(cli.Chanbox(c.line), kCliUsageError);
    EXPECT_TRUE(Contains(cli.err.str(), c.said)) << cli.err.str();
    EXPECT_TRUE(cli.receiver.frames_received.empty());
    EXPECT_FALSE(cli.files.files.count("out.frq"));
  }
}

}  // namespace
}  // namespace chanbox::testing

namespace chanbox::testing {
namespace {

// A CSV of part of the receiver: one written by hand clears what it does not hold, as a restore
// always has, and the question says how many; one chanbox backed up with --memories marks the
// others, and its restore leaves them as they are.
TEST(CliRestoreOfPart, TheQuestionSaysHowManyAreClearedAndABackupOfPartClearsNone) {
  CliFixture cli;
  sim::LoadBuiltInMemories(cli.receiver);
  cli.answer = false;
  cli.files.files["part.csv"] =
      "Location,Name,Frequency,Mode\r\n1,,145.500000,FM\r\n2,,433.500000,FM\r\n";
  EXPECT_EQ(cli.Chanbox({"restore", "part.csv"}), kCliFailure);
  ASSERT_EQ(cli.questions.size(), 1u);
  EXPECT_TRUE(Contains(cli.questions[0], "part.csv: 2 memories to be programmed, 97 to be cleared"))
      << cli.questions[0];

  cli.answer = true;
  ASSERT_EQ(cli.Chanbox({"backup", "some.csv", "--memories", "1-3"}), kCliSuccess) << cli.err.str();
  cli.questions.clear();
  cli.receiver.frames_received.clear();
  ASSERT_EQ(cli.Chanbox({"restore", "some.csv"}), kCliSuccess) << cli.err.str();
  ASSERT_EQ(cli.questions.size(), 1u);
  EXPECT_TRUE(Contains(cli.questions[0], "This will overwrite 3 of the 99 memory channels"))
      << cli.questions[0];
  EXPECT_EQ(WritesSent(cli.receiver), 3);
}

}  // namespace
}  // namespace chanbox::testing
