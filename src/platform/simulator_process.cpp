#include "platform/simulator_process.h"

#include "platform/failure.h"

namespace chanbox {

SimulatorProcess StartSimulatedReceiver(const std::vector<std::string>&) {
  throw Failure("The simulated receiver is not built yet");
}
void StopSimulatedReceiver(SimulatorProcess&) {}

}  // namespace chanbox
