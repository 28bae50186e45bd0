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

void SetFrequencyMode(ProgramState& state, Frequency frequency, ModeCode mode) {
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
  const float frequency = ReadCurrentFrequencyMode(state).frequency.SinglePrecisionMHz();
  const float tuned = frequency + step;  // single precision, as the receiver's frequency is kept
  // The range is judged on the sum, as it always was: 999.9951 MHz and 0.005 make 1000.00012,
  // which sends nothing, though its seven digits would read 1000.000.
  if (tuned < kLowestFrequency.SinglePrecisionMHz() ||
      tuned > kHighestFrequency.SinglePrecisionMHz()) {
    return;
  }
  SetFrequencyMode(state, Frequency::FromSinglePrecisionMHz(tuned), kModeNone);
}

}  // namespace chanbox
