#include "support/test_program.h"

namespace chanbox::testing {

TestProgram::TestProgram() : state(fakes.platform()) {
  state.receiver.SetDevice("/dev/ttyFAKE");
  state.receiver.Open(9600);
  fakes.port.opens = 0;
  fakes.screen.SetColors(7, 1);
  fakes.screen.Clear();
}

}  // namespace chanbox::testing
