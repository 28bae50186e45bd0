#include "support/switched_off_port.h"

namespace chanbox::testing {

void SwitchedOffPort::Write(std::span<const uint8_t> bytes) {
  if (frames_left_-- <= 0) receiver_.faults.silence = sim::ReceiverFaults::Silence::kSilent;
  line_.Write(bytes);
}

}  // namespace chanbox::testing
