/*
 * Runs chanbox-sim, chanbox and shell lines in one scratch directory, so a file that one of them
 * leaves there is at hand for the next. StartSimulator has to come first, because the calls that
 * need the simulator use simulator_ without testing it for null.
 */
#include "e2e/simulator_commands.h"

#include <gtest/gtest.h>

#include "e2e/chanbox_session.h"

namespace chanbox::e2e {

void SimulatorCommands::StartSimulator(const std::vector<std::string>& options) {
  // The old simulator ends before the new one starts, because both write the same dump.frq.
  simulator_.reset();
  std::vector<std::string> arguments = {kSimulatorBinary, "--dump-memories",
                                        directory_.PathOf("dump.frq")};
  arguments.insert(arguments.end(), options.begin(), options.end());
  simulator_ = std::make_unique<RunningSimulator>(arguments, directory_.Path());
  ASSERT_FALSE(simulator_->DevicePath().empty()) << simulator_->Errors();
}

std::string SimulatorCommands::SimulatorMemories() {
  EXPECT_TRUE(simulator_->Stop()) << simulator_->Errors();
  return directory_.ReadFile("dump.frq").value_or("(no dump)");
}

CommandResult SimulatorCommands::Chanbox(std::vector<std::string> arguments) {
  arguments.insert(arguments.end(), {"--port", simulator_->DevicePath()});
  return RunChanbox(arguments, directory_.Path());
}

CommandResult SimulatorCommands::Shell(const std::string& line) {
  return RunCommand(LimitedCommand{{"/bin/sh", "-c", line}, {}}, directory_.Path());
}

}  // namespace chanbox::e2e
