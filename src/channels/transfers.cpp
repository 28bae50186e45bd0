#include "channels/transfers.h"

namespace chanbox {

void RetrieveChannels(ProgramState&, int, int) {}
void WriteChannels(ProgramState&, int, int) {}

}  // namespace chanbox
