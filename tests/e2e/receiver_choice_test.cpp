// Choosing the receiver, through the real program against chanbox-sim: detect naming each
// receiver whose address answers on one line, a receiver set to another address, a transfer
// to an address nothing answers at, the menu of another model, and what is no model, address
// or speed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/chanbox_session.h"
#include "e2e/command_run.h"
#include "e2e/private_config_directory.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_harness.h"

namespace chanbox::e2e {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ReceiverChoice : public ::testing::Test {
 protected:
  // chanbox-sim with the receivers of `options` on its line.
  const std::string& Start(const std::vector<std::string>& options) {
    receiver_ = std::make_unique<SimulatedReceiver>(directory_.Path(), options);
    return receiver_->DevicePath();
  }
  CommandResult Run(const std::vector<std::string>& arguments) {
    return RunChanbox(arguments, directory_.Path());
  }

  ScratchDirectory directory_;
  std::unique_ptr<SimulatedReceiver> receiver_;
};

TEST_F(ReceiverChoice, DetectNamesBothReceiversOnOneLineAndKeepsOnlyTheOneNamed) {
  const std::string port = Start({"--model", "IC-R7000", "--model", "IC-R7100"});
  CommandResult detect = Run({"detect", "--port", port});
  ASSERT_EQ(detect.exit_status, 0) << Describe(detect);
  EXPECT_TRUE(Contains(
      detect.out, "IC-R7000 at 08h and IC-R7100 at 34h answer on " + port + " at 1200 bit/s\n"))
      << Describe(detect);

  // Two answer: --save keeps neither, and says how to choose.
  detect = Run({"detect", "--port", port, "--save"});
  EXPECT_EQ(detect.exit_status, 1) << Describe(detect);
  EXPECT_TRUE(Contains(detect.err, "give --model IC-R7000 or --model IC-R7100 with --save"))
      << Describe(detect);
  EXPECT_FALSE(KeptSettings()) << "nothing kept";
  // A model at none of their addresses: both named, and how to choose one.
  CommandResult silent = Run({"backup", "m.csv", "--port", port, "--model", "IC-R9000"});
  EXPECT_EQ(silent.exit_status, 1) << Describe(silent);
  EXPECT_TRUE(Contains(silent.err,
                       "No IC-R9000 at 2Ah answers, but an IC-R7000 at 08h and an "
                       "IC-R7100 at 34h answer on " +
                           port +
                           " at 1200 bit/s: give --model IC-R7000 or --model "
                           "IC-R7100, for the one meant."))
      << Describe(silent);

  detect = Run({"detect", "--port", port, "--save", "--model", "ic-r7100"});
  ASSERT_EQ(detect.exit_status, 0) << Describe(detect);
  EXPECT_TRUE(Contains(detect.out, "IC-R7100 answers on " + port + " at 1200 bit/s"))
      << Describe(detect);
  EXPECT_TRUE(Contains(detect.out, "Kept the IC-R7100, the port " + port)) << Describe(detect);
  EXPECT_EQ(KeptSettings(), KeptSettingsBytes(port, 1200) + "model=IC-R7100\n");

  // Every later command talks to the IC-R7100 kept, unless told otherwise.
  CommandResult backup = Run({"backup", "kept.csv"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  std::vector<uint8_t> addressed;
  for (const LoggedFrame& frame : receiver_->Frames()) {
    if (frame.from_controller && frame.bytes.size() > 2) addressed.push_back(frame.bytes[2]);
  }
  ASSERT_FALSE(addressed.empty());
  EXPECT_EQ(addressed.back(), 0x34) << "the kept model's address";
  backup = Run({"backup", "r7000.frq", "--model", "IC-R7000"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_EQ(receiver_->Frames().back().bytes[3], 0x08) << "the last answer is the IC-R7000's";
}

// An IC-R7100 set to 36h: found with --address, backed up and restored there.
TEST_F(ReceiverChoice, AReceiverAtAnotherAddressIsFoundAndServedThere) {
  const std::string port = Start({"--model", "IC-R7100", "--address", "36h"});
  CommandResult detect = Run({"detect", "--port", port, "--address", "0x36"});
  ASSERT_EQ(detect.exit_status, 0) << Describe(detect);
  EXPECT_TRUE(Contains(detect.out, "IC-R7000 at 36h answers on " + port))
      << Describe(detect) << "no model tells its name: the one asked for is named";
  detect = Run({"detect", "--port", port, "--model", "IC-R7100", "--address", "36", "--save"});
  ASSERT_EQ(detect.exit_status, 0) << Describe(detect);
  EXPECT_TRUE(Contains(detect.out, "IC-R7100 at 36h answers on " + port)) << Describe(detect);
  EXPECT_EQ(KeptSettings(), KeptSettingsBytes(port, 1200) + "model=IC-R7100\naddress=36h\n");

  CommandResult backup = Run({"backup", "first.csv"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  CommandResult restore = Run({"restore", "first.csv", "--yes", "--verify"});
  ASSERT_EQ(restore.exit_status, 0) << Describe(restore);
  backup = Run({"backup", "second.csv", "--model", "R7100", "--address", "36h"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  EXPECT_EQ(directory_.ReadFile("second.csv"), directory_.ReadFile("first.csv"));
}

// Nothing answers at the chosen address, another receiver does: both are named.
TEST_F(ReceiverChoice, ATransferToAnAddressNothingAnswersAtNamesTheOneThatDoes) {
  const std::string port = Start({});  // the simulator's IC-R7000 at 08h
  CommandResult backup = Run({"backup", "m.csv", "--port", port, "--model", "IC-R7100"});
  EXPECT_EQ(backup.exit_status, 1) << Describe(backup);
  EXPECT_TRUE(
      Contains(backup.err, "No IC-R7100 at 34h answers, but an IC-R7000 at 08h answers on " + port))
      << Describe(backup);
  EXPECT_TRUE(Contains(backup.err, "give --model IC-R7000")) << Describe(backup);
  EXPECT_FALSE(directory_.Exists("m.csv"));
}

TEST_F(ReceiverChoice, TheSimulatedReceiverIsTheModelChosen) {
  CommandResult backup = Run({"backup", "sim.csv", "--simulate", "--model", "IC-R9000"});
  ASSERT_EQ(backup.exit_status, 0) << Describe(backup);
  // A CSV backup also reads the scan edges the simulated receiver answers.
  EXPECT_TRUE(Contains(backup.out, "Saved memories 0 to 999 and scan edges "))
      << Describe(backup) << "an IC-R9000's thousand memories";
  CommandResult detect = Run({"detect", "--simulate", "--model", "IC-R71"});
  ASSERT_EQ(detect.exit_status, 0) << Describe(detect);
  EXPECT_TRUE(Contains(detect.out, "IC-R71 answers on ")) << Describe(detect);
}

TEST_F(ReceiverChoice, TheMenuNamesAnotherModelOrSaysTheCommandLineServesIt) {
  const std::string port = Start({"--model", "IC-R7100"});
  VirtualTerminal terminal;
  StartChanbox(terminal, directory_, port, {"--model", "IC-R7100"});
  EXPECT_TRUE(
      ShowsCentered(terminal, 1, "*** ICOM IC-R7100 Memory Backup and Restore Utility ***"));
  EXPECT_TRUE(ShowsMainMenu(terminal));
  EXPECT_TRUE(QuitsCleanly(terminal));

  CommandResult menu = Run({"--port", port, "--model", "IC-R9000"});
  EXPECT_EQ(menu.exit_status, 1) << Describe(menu);
  EXPECT_TRUE(Contains(menu.err, "the IC-R9000 (memories 0-999) is served by the command line"))
      << Describe(menu);
}

TEST_F(ReceiverChoice, WhatIsNoModelAddressOrSpeedIsAUsageErrorNamingTheValidOnes) {
  const struct {
    std::vector<std::string> arguments;
    std::string said;
  } cases[] = {
      {{"backup", "m.frq", "--model", "IC-R7200"},
       "--model IC-R7200: no such model; chanbox knows IC-R7000, IC-R7100, IC-R9000, IC-R71, "
       "IC-R75, IC-R8500 or IC-R8600"},
      {{"--model", "R8"}, "no such model; chanbox knows IC-R7000, IC-R7100"},
      {{"detect", "--address", "F1"}, "F1h is chanbox's own address on the bus"},
      {{"backup", "m.frq", "--address", "FE"}, "give one from 01 to F9 but E0 and F1"},
      {{"backup", "m.frq", "--address", "00"}, "00h is the address of every receiver at once"},
      {{"backup", "m.frq", "--baud", "12345"}, "not 12345: 50, 75, "},
      {{"backup", "m.frq", "--baud", "230400"}, "57600 or 115200"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    CommandResult result = Run(c.arguments);
    EXPECT_EQ(result.exit_status, 2) << Describe(result);
    EXPECT_TRUE(Contains(result.err, c.said)) << Describe(result);
  }
}

TEST_F(ReceiverChoice, ModelsListsEachModelWithItsFiles) {
  CommandResult models = Run({"models"});
  ASSERT_EQ(models.exit_status, 0) << Describe(models);
  for (const char* part :
       {"IC-R7000 (the default)\n  CI-V address  08h\n", "IC-R7100\n  CI-V address  34h\n",
        "IC-R9000\n  CI-V address  2Ah\n", "IC-R71\n  CI-V address  1Ah\n",
        "frequency files (.frq) and CSV (.csv)", "memories      0-999"}) {
    EXPECT_TRUE(Contains(models.out, part)) << part << "\n" << models.out;
  }
}

}  // namespace
}  // namespace chanbox::e2e
