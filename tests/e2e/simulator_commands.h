#pragma once
// Command-line runs against chanbox-sim on a pty, in a scratch directory of their own: the
// simulator started with the test's options and dumping its memories when it ends, chanbox's
// commands run on its port, and shell lines for pipes.

#include <memory>
#include <string>
#include <vector>

#include "e2e/command_run.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_harness.h"

namespace chanbox::e2e {

class SimulatorCommands {
 protected:
  /// Starts a simulator with these options, ending the one before.
  void StartSimulator(const std::vector<std::string>& options = {});
  /// Ends the simulator and gives the memories it held then, as it dumps them.
  std::string SimulatorMemories();
  /// chanbox with the arguments and the simulator's port.
  CommandResult Chanbox(std::vector<std::string> arguments);
  /// A shell line in the directory, for standard input and output in pipes.
  CommandResult Shell(const std::string& line);

  ScratchDirectory directory_;
  std::unique_ptr<RunningSimulator> simulator_;
};

}  // namespace chanbox::e2e
