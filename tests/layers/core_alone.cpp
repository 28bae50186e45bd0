// Linked with the whole core library and nothing else (no ncurses, no platform, no face): it
// builds only while the core stands on its own.

#include "channels/transfers.h"

int main() {
  // Nothing to run; the link is the test.
  return &chanbox::RetrieveChannels == nullptr ? 1 : 0;
}
