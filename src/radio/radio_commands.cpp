#include "radio/radio_commands.h"

namespace chanbox {

void FillBcdTable(BcdTable& table) {
  for (int n = 0; n < 100; ++n) table[n] = static_cast<uint8_t>((n / 10) * 16 + n % 10);
}
Bytes EncodeFrequency(float) { return {}; }
Bytes EncodeMode(ModeCode) { return {}; }
void ReadFrequencyReply(ProgramState&, float& frequency) { frequency = 0; }
void ReadModeReply(ProgramState&, ModeCode& mode) { mode = 0; }
void ReadCurrentFrequencyMode(ProgramState&, float& frequency, ModeCode& mode) {
  frequency = 0;
  mode = 0;
}
void SetFrequencyMode(ProgramState&, float, ModeCode) {}
void ScanCommandTest(ProgramState&) {}

}  // namespace chanbox
