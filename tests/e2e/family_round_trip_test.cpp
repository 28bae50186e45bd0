// The family's round trips through the real program against chanbox-sim, checked against the
// simulator's own memories: an IC-R9000's thousand memories, an IC-R7000 and an IC-R7100 at
// another address on one line, each touched only when chosen, and the files a model refuses
// before anything is sent. The simulator answers at once (no pacing), its fastest honest
// setting: the frames are the receiver's, only the wire's time is left out.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/command_run.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_harness.h"

namespace chanbox::e2e {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The first memory that is a scan edge, from the simulator's manual page: a restore writes the
// memories only, so the edges stay as the receiver holds them.
const std::map<std::string, int> kFirstScanEdge = {{"IC-R7100", 900}, {"IC-R9000", 1000}};

// One "memory N MHZ MODE" line of a simulator memory file.
struct MemoryLine {
  int number = -1;
  double mhz = 0;
};
MemoryLine ParseMemoryLine(const std::string& line) {
  MemoryLine memory;
  std::istringstream in(line);
  std::string word;
  if (in >> word && word == "memory") in >> memory.number >> memory.mhz;
  return memory;
}

// The model a section header names ("chanbox-sim memories IC-R7100 at 36h").
std::string SectionModel(const std::string& line) {
  std::istringstream in(line);
  std::string a, b, model;
  in >> a >> b >> model;
  return a == "chanbox-sim" && b == "memories" ? model : "";
}

// The memory file of receivers holding only what a restore does not write: their scan edges,
// and on the IC-R7000 and IC-R7100 the memories from 1000 MHz on, which chanbox leaves as they
// are there (no frame of theirs is known to set them).
std::string OnlyWhatARestoreLeaves(const std::string& dump) {
  std::istringstream in(dump);
  std::string line, model, kept;
  while (std::getline(in, line)) {
    if (std::string named = SectionModel(line); !named.empty()) model = named;
    const MemoryLine memory = ParseMemoryLine(line);
    const bool edge = kFirstScanEdge.contains(model) && memory.number >= kFirstScanEdge.at(model);
    const bool not_set = (model == "IC-R7000" || model == "IC-R7100") && memory.mhz >= 1000;
    if (memory.number < 0 || edge || not_set) kept += line + "\n";
  }
  return kept;
}

// One receiver's section of a memory file, its header line first.
std::string Section(const std::string& dump, const std::string& model) {
  std::istringstream in(dump);
  std::string line, current, section;
  while (std::getline(in, line)) {
    if (std::string named = SectionModel(line); !named.empty()) current = named;
    if (current == model && !line.empty()) section += line + "\n";
  }
  return section;
}

class FamilyRoundTrip : public ::testing::Test {
 protected:
  // A line with the receivers of `options`, ending the one before.
  const std::string& Start(const std::vector<std::string>& options) {
    receiver_.reset();
    receiver_ = std::make_unique<SimulatedReceiver>(directory_.Path(), options);
    return receiver_->DevicePath();
  }
  // A line whose receivers hold the memory file `content`.
  const std::string& StartHolding(std::vector<std::string> options, const std::string& content) {
    directory_.WriteFile("start.mem", content);
    for (size_t i = 0; i < options.size(); ++i) {
      if (options[i] == "--model") {
        options.insert(options.begin() + static_cast<long>(i) + 2,
                       {"--memories", directory_.PathOf("start.mem")});
        i += 3;
      }
    }
    return Start(options);
  }
  CommandResult Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.end(), {"--port", receiver_->DevicePath()});
    return RunChanbox(arguments, directory_.Path());
  }
  std::string Memories() { return receiver_->Memories().value_or("(no dump)"); }
  std::string File(const std::string& name) { return directory_.ReadFile(name).value_or(""); }
  bool NothingSent() {
    for (const LoggedFrame& frame : receiver_->Frames()) {
      if (frame.from_controller) return false;
    }
    return true;
  }

  ScratchDirectory directory_;
  std::unique_ptr<SimulatedReceiver> receiver_;
};

TEST_F(FamilyRoundTrip, AThousandIcR9000MemoriesComeBackExactIntoAnEmptyReceiver) {
  Start({"--model", "IC-R9000"});
  const std::string original = Memories();
  // What the built-in set holds, so that the round trip below covers it.
  for (const char* held : {"\nmemory 0 ", "\nmemory 999 ", "\nmemory 8 1240.000000",
                           "\nmemory 11 7.051010", " 05 01 ", " 05 02 ", " 01 03 "}) {
    ASSERT_TRUE(Contains(original, held)) << held << "\n" << original;
  }
  CommandResult backup = Run({"backup", "first.csv", "--model", "IC-R9000"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_TRUE(Contains(backup.out, "Saved memories 0 to 999 and scan edges")) << Describe(backup);

  StartHolding({"--model", "IC-R9000"}, OnlyWhatARestoreLeaves(original));
  CommandResult restore = Run({"restore", "first.csv", "--model", "IC-R9000", "--yes", "--verify"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_TRUE(Contains(restore.out, "Programmed 1000 memories")) << Describe(restore);
  EXPECT_TRUE(Contains(restore.out, "Verified 1000 memories: the receiver holds what was written"))
      << Describe(restore);
  EXPECT_EQ(Memories(), original) << "every memory exact, memory 0 and those above 1 GHz too";
  backup = Run({"backup", "second.csv", "--model", "IC-R9000"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_EQ(File("second.csv"), File("first.csv"));
}

// --partial, --backup SAVED and --scan-only of the IC-R9000, whose files are CSV only.
TEST_F(FamilyRoundTrip, IcR9000PartialAndSavedBackupsLeaveWhatTheyDidNotRead) {
  Start({"--model", "IC-R9000", "--ng", "08@500"});
  const std::string original = Memories();
  CommandResult partial = Run({"backup", "part.csv", "--model", "IC-R9000", "--partial"});
  EXPECT_EQ(partial.exit_status, 1) << Describe(partial);
  EXPECT_TRUE(Contains(partial.err, "memory 500 is marked in it as not read")) << Describe(partial);
  EXPECT_TRUE(Contains(File("part.csv"), "\n500,,,")) << "a row CHIRP passes over";

  CommandResult scan = Run({"backup", "scan.csv", "--model", "IC-R9000", "--scan-only"});
  EXPECT_EQ(scan.exit_status, 2) << Describe(scan);
  EXPECT_TRUE(Contains(scan.err, "--scan-only: the IC-R9000 keeps no scan memories apart"))
      << Describe(scan);
  EXPECT_TRUE(Contains(scan.err, "scan edges 1000-1019")) << Describe(scan);
  EXPECT_FALSE(directory_.Exists("scan.csv"));

  // Another receiver whose memories 7 and 500 differ: the partial file puts 7 back only.
  std::string changed = original;
  changed.replace(changed.find("\nmemory 7 "), 1, "\nmemory 7 145.500000 05 01\n# was ");
  changed.replace(changed.find("\nmemory 500 "), 1, "\nmemory 500 29.000000 05 01\n# was ");
  StartHolding({"--model", "IC-R9000"}, changed);
  const std::string before = Memories();
  CommandResult restore = Run(
      {"restore", "part.csv", "--model", "IC-R9000", "--yes", "--backup", "saved.csv", "--verify"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_TRUE(Contains(File("saved.csv"), "\n500,,29.000000,")) << File("saved.csv");
  std::string expected = original;
  const std::string memory_500 = "memory 500 29.000000 05 01  # FM";
  expected.replace(expected.find("memory 500 "),
                   expected.find('\n', expected.find("memory 500 ")) - expected.find("memory 500 "),
                   memory_500);
  EXPECT_EQ(Memories(), expected) << "memory 500 as it was, memory 7 from the file";

  restore = Run({"restore", "saved.csv", "--model", "IC-R9000", "--yes", "--verify"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_EQ(Memories(), before) << "the saved backup puts back what the receiver held";
}

// An IC-R7000 and an IC-R7100 set to 36h on one line: each restore writes to its own receiver.
TEST_F(FamilyRoundTrip, TwoReceiversOnOneLineAreEachBackedUpAndRestoredAlone) {
  const std::vector<std::string> line = {"--model",  "IC-R7000",  "--model",
                                         "IC-R7100", "--address", "36"};
  Start(line);
  const std::string original = Memories();
  const std::vector<std::string> r7100 = {"--model", "R7100", "--address", "36h"};
  auto with = [](std::vector<std::string> arguments, const std::vector<std::string>& more) {
    arguments.insert(arguments.end(), more.begin(), more.end());
    return arguments;
  };
  CommandResult backup = Run({"backup", "r7000.frq", "--model", "IC-R7000"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  backup = Run(with({"backup", "r7100.csv"}, r7100));
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  ASSERT_TRUE(Contains(File("r7100.csv"), ",1296.200000,")) << "a memory above 1 GHz";

  StartHolding(line, OnlyWhatARestoreLeaves(original));
  const std::string empty = Memories();
  CommandResult restore = Run({"restore", "r7000.frq", "--yes", "--verify"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  std::string now = Memories();
  EXPECT_EQ(Section(now, "IC-R7000"), Section(original, "IC-R7000"));
  EXPECT_EQ(Section(now, "IC-R7100"), Section(empty, "IC-R7100")) << "the other left alone";

  restore = Run(with({"restore", "r7100.csv", "--yes", "--verify"}, r7100));
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_TRUE(Contains(restore.out + restore.err, "1296.2"))
      << "named, left as it is" << Describe(restore);
  now = Memories();
  EXPECT_EQ(Section(now, "IC-R7100"), Section(original, "IC-R7100"));
  EXPECT_EQ(Section(now, "IC-R7000"), Section(original, "IC-R7000")) << "the other left alone";

  backup = Run({"backup", "again.frq"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_EQ(File("again.frq"), File("r7000.frq"));
  backup = Run(with({"backup", "again.csv"}, r7100));
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_EQ(File("again.csv"), File("r7100.csv"));
}

// What a model cannot take is refused before anything is sent; what it cannot clear is said.
TEST_F(FamilyRoundTrip, WhatAModelCannotTakeIsRefusedBeforeAnythingIsSent) {
  directory_.WriteFile("r7000.frq", "145.5000 FM\n");
  directory_.WriteFile("r71.csv",
                       "Location,Name,Frequency,Mode\n1,,7.05000,LSB\n40,,14.2000,USB\n");
  directory_.WriteFile("none.csv", "Location,Name,Frequency,Mode\n");
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> arguments;
    std::string said;
  } refused[] = {
      {{"--model", "IC-R9000"},
       {"restore", "r7000.frq", "--model", "IC-R9000", "--yes"},
       "use a CSV file (a name ending in .csv)"},
      {{"--model", "IC-R9000"},
       {"backup", "new.frq", "--model", "IC-R9000"},
       "use a CSV file (a name ending in .csv)"},
      {{"--model", "IC-R71"}, {"restore", "r71.csv", "--model", "IC-R71"}, "Location \"40\""},
      {{"--model", "IC-R71"},
       {"restore", "none.csv", "--model", "IC-R71", "--yes"},
       "holds no channel in use, and the IC-R71 cannot clear a memory, so restoring it would "
       "change nothing"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Start(c.options);
    const std::string before = Memories();
    CommandResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_status, 1) << Describe(result);
    EXPECT_TRUE(Contains(result.err, c.said)) << Describe(result);
    EXPECT_FALSE(Contains(result.out + result.err, "?")) << "refused before the question";
    EXPECT_TRUE(NothingSent());
    EXPECT_EQ(Memories(), before);
    EXPECT_FALSE(directory_.Exists("new.frq"));
  }
}

TEST_F(FamilyRoundTrip, AnIcR71RestoreSaysWhatItLeftForWantOfMemoryClear) {
  Start({"--model", "IC-R71"});
  const std::string before = Memories();
  ASSERT_TRUE(Contains(before, "\nmemory 32 ")) << before;
  directory_.WriteFile("two.csv", "Location,Name,Frequency,Mode\n1,,7.05120,LSB\n2,,0.49990,AM\n");
  CommandResult restore = Run({"restore", "two.csv", "--model", "IC-R71", "--yes", "--verify"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  EXPECT_TRUE(Contains(restore.err,
                       "Left as they are, empty in the file, as the IC-R71 cannot clear a "
                       "memory: 3-32."))
      << Describe(restore);
  EXPECT_TRUE(Contains(restore.out, "Programmed 2 memories from two.csv; left 30 as they were."))
      << Describe(restore);
  EXPECT_TRUE(Contains(restore.out, "Verified 2 memories: the receiver holds what was written"))
      << Describe(restore) << "the memories left are no difference";
  EXPECT_FALSE(Contains(restore.out + restore.err, "cleared")) << Describe(restore);
  const std::string after = Memories();
  EXPECT_TRUE(Contains(after, "\nmemory 1 7.051200 00")) << after;
  EXPECT_TRUE(Contains(after, "\nmemory 2 0.499900 02")) << after;
  EXPECT_EQ(after.substr(after.find("\nmemory 3 ")), before.substr(before.find("\nmemory 3 ")));
}

}  // namespace
}  // namespace chanbox::e2e
