#include "shell/tune_keys.h"

#include "radio/radio_commands.h"
#include "shell/ng_screen.h"

namespace chanbox {

float SmallerTuningStep(float step) {
  float smaller = step - kTuningStepIncrement;
  return smaller < kTuningStepIncrement ? kTuningStepIncrement : smaller;
}

float LargerTuningStep(float step) { return step + kTuningStepIncrement; }

TunedTo ReadCurrentFrequencyMode(ProgramState& state) {
  TunedTo tuned;
  state.link.Send(kReadFrequency, {});
  ReadReplyShowingNg(state);
  tuned.frequency = FrequencyOfFrame(state.link.ReadFrame());
  state.link.Send(kReadMode, {});
  ReadReplyShowingNg(state);
  tuned.mode = ModeOfFrame(state.link.ReadFrame());
  return tuned;
}

void SetFrequencyMode(ProgramState& state, float frequency, ModeCode mode) {
  if (!Programmable(frequency)) return;
  state.link.Send(kSetFrequency, EncodeFrequency(frequency));
  ReadReplyShowingNg(state);
  ReadReplyShowingNg(state);
  if (mode < kModeAm || mode > kModeSsb) return;
  state.link.Send(kSetMode, EncodeMode(mode));
  ReadReplyShowingNg(state);
  ReadReplyShowingNg(state);
}

void Tune(ProgramState& state, float step) {
  const float frequency = ReadCurrentFrequencyMode(state).frequency;
  const float tuned = frequency + step;  // single precision, as the receiver's frequency is kept
  SetFrequencyMode(state, tuned, kModeNone);
}

}  // namespace chanbox
