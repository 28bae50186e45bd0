// diff, CSV files and "-" through the real program against chanbox-sim on a pseudo-terminal:
// the receiver compared with files, a backup into and a restore from CHIRP's CSV layout, and
// standard input and output in a pipe.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/chanbox_session.h"
#include "e2e/command_run.h"
#include "e2e/expected_files.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_commands.h"

namespace chanbox::e2e {
namespace {

// Checks diff, CSV files and "-" by running chanbox against a simulator whose built-in memories
// are the known starting point. Expected texts are derived from that same table: FrequencyFile and
// BuiltInMemoriesFile make the files on disk, and the receiver is expected to match them. Most
// checks look for a part of the output, while whole files and the final memories are compared in
// full. The simulator must be running before a command that names the receiver, whereas show works
// on its input alone.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class DiffAndCsv : public SimulatorCommands, public ::testing::Test {
 protected:
  void StartSimulator() { SimulatorCommands::StartSimulator(); }
  CommandResult Run(std::vector<std::string> arguments) { return Chanbox(std::move(arguments)); }
};

TEST_F(DiffAndCsv, DiffComparesFilesCsvAndTheReceiver) {
  // This is a copy, so the changes below leave the shared table as it is for same.frq.
  FileLines changed = BuiltInMemoryLines();
  for (auto& [number, text] : changed) {
    if (number == 18) text = "145.2250\tFM";  // 12.5 kHz away
    if (number == 40) text = "439.0500\tFM";  // FMN on the receiver
  }
  // Memory 99 is not among the built-in memories, so this line gives a channel that only the file
  // has.
  changed.push_back({99, "446.0062\tFMN"});
  directory_.WriteFile("same.frq", BuiltInMemoriesFile());
  directory_.WriteFile("changed.frq", FrequencyFile(changed));
  StartSimulator();
  CommandResult backup = Run({"backup", "mem.csv"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  // Makes sure the CSV side of the comparisons really holds channels: memory 18 has no name and
  // its 145.2125 MHz is written with six decimals.
  ASSERT_TRUE(Contains(directory_.ReadFile("mem.csv").value_or(""), "\r\n18,,145.212500,"));

  struct Case {
    std::vector<std::string> sides;
    int status;
    std::vector<std::string> told;
  };
  // The statuses tell three outcomes apart: 0 for the same channels, 1 for differences and 2 when
  // the comparison could not be made, so a missing file is never taken for a difference.
  const Case cases[] = {
      {{"same.frq", "radio"}, 0, {"same.frq and radio hold the same channels."}},
      {{"same.frq", "mem.csv"}, 0, {"hold the same channels"}},
      {{"changed.frq", "radio"},
       1,
       {"memory 18: 145.2250 MHz FM in changed.frq, 145.2125 MHz FM in radio (frequency)\n",
        "memory 40: 439.0500 MHz FM in changed.frq, 439.0500 MHz FMN in radio (mode)\n",
        "memory 99: 446.0062 MHz FMN in changed.frq, empty in radio (empty)\n",
        "3 memories differ between changed.frq and radio.\n"}},
      {{"mem.csv", "changed.frq"}, 1, {"3 memories differ"}},
      {{"missing.frq", "radio"}, 2, {"cannot read missing.frq"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sides[0] + " " + c.sides[1]);
    CommandResult diff = Run({"diff", c.sides[0], c.sides[1]});
    EXPECT_EQ(diff.exit_status, c.status) << Describe(diff);
    for (const std::string& told : c.told) {
      // Both outputs are joined because the cases mix results with error messages.
      EXPECT_TRUE(Contains(diff.out + diff.err, told)) << Describe(diff);
    }
  }
  // With --quiet the exit status alone carries the answer.
  CommandResult quiet = Run({"diff", "changed.frq", "radio", "--quiet"});
  EXPECT_EQ(quiet.exit_status, 1) << Describe(quiet);
  EXPECT_EQ(quiet.out + quiet.err, "") << Describe(quiet);
}

TEST_F(DiffAndCsv, RestoreFromACsvFile) {
  // As CHIRP exports a handheld: from Location 0, with columns chanbox does not use.
  directory_.WriteFile("ht.csv",
                       "Location,Name,Frequency,Duplex,Offset,Tone,Mode,TStep,Skip,Power\r\n"
                       "0,Call,145.500000,,0.000000,,FM,12.50,,5W\r\n"
                       "1,PMR 1,446.006250,,0.000000,,NFM,6.25,,5W\r\n");
  StartSimulator();
  CommandResult refused = Run({"restore", "ht.csv", "--yes"});
  EXPECT_EQ(refused.exit_status, 1) << Describe(refused);
  EXPECT_TRUE(Contains(refused.err, "give --offset 1")) << Describe(refused);
  CommandResult restore = Run({"restore", "ht.csv", "--yes", "--offset", "1"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_TRUE(Contains(restore.out, "Programmed 2 memories and cleared 97 from ht.csv."))
      << Describe(restore);
  // As the simulator writes its memories, not as chanbox's reader would take them.
  EXPECT_EQ(SimulatorMemories(), "145.5000\tFM\r\n446.0063\tFMN\r\n");
}

// A frequency file through CHIRP's CSV and back is the same file, byte for byte: a channel of
// 10 Hz (the CSV says it is meant, so that its reader takes it) and a memory a backup did not
// read (a row CHIRP passes over) included.
TEST_F(DiffAndCsv, AFrequencyFileThroughACsvComesBackTheSame) {
  const std::string frq = "%0.000010\tAM\tten hertz\r\nunread\r\n145.5000\tFM\tTower\r\n";
  directory_.WriteFile("mem.frq", frq);
  CommandResult to_csv = RunChanbox({"convert", "mem.frq", "mem.csv"}, directory_.Path());
  ASSERT_EQ(to_csv.exit_status, 0) << Describe(to_csv);
  const std::string csv = directory_.ReadFile("mem.csv").value_or("");
  EXPECT_TRUE(Contains(csv, "\r\n1,ten hert,0.000010,")) << csv;
  EXPECT_TRUE(Contains(csv, ",exact\r\n2,,,")) << csv;
  EXPECT_TRUE(Contains(csv, ",unread\r\n3,Tower,145.500000,")) << csv;
  CommandResult back = RunChanbox({"convert", "mem.csv", "back.frq"}, directory_.Path());
  ASSERT_EQ(back.exit_status, 0) << Describe(back);
  EXPECT_EQ(directory_.ReadFile("back.frq"), frq);
}

TEST_F(DiffAndCsv, DashIsStandardOutputAndInput) {
  StartSimulator();
  // The quotes keep a path with spaces in one piece when the shell splits the line.
  const std::string chanbox = "'" + kChanboxBinary + "'";
  CommandResult backup =
      Shell(chanbox + " backup - --port '" + simulator_->DevicePath() + "' | gzip -c > mem.frq.gz");
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  // The message goes to standard error, because standard output carries the file itself; mixed in
  // there it would spoil the comparison below.
  EXPECT_TRUE(Contains(backup.err, "Saved memories 1 to 99 to -.")) << Describe(backup);
  CommandResult unzipped = Shell("gzip -dc mem.frq.gz");
  EXPECT_EQ(unzipped.out, BuiltInMemoriesFile());

  CommandResult show = Shell("gzip -dc mem.frq.gz | " + chanbox + " show -");
  ASSERT_EQ(show.exit_status, 0) << Describe(show);
  EXPECT_TRUE(Contains(show.out, "18   145.2125  FM")) << Describe(show);
  EXPECT_TRUE(Contains(show.out, "90    27.1850  AM")) << Describe(show);
}

}  // namespace
}  // namespace chanbox::e2e
