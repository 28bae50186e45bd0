#include "shell/tune_keys.h"

namespace chanbox {

float SmallerTuningStep(float step) {
  float smaller = step - kTuningStepIncrement;
  return smaller < kTuningStepIncrement ? kTuningStepIncrement : smaller;
}

float LargerTuningStep(float step) { return step + kTuningStepIncrement; }

void Tune(ProgramState& state, float step) {
  const std::optional<MemoryContent> tuned = state.receiver.ReadTuned();
  if (!tuned) return;
  const float frequency = tuned->frequency.SinglePrecisionMHz() + step;
  // The range is judged on the sum, as it always was: 999.9951 MHz and 0.005 make 1000.00012,
  // which sends nothing, though its seven digits would read 1000.000.
  const ReceiverDescription& model = state.receiver.model();
  if (frequency < model.LowestSettable().SinglePrecisionMHz() ||
      frequency > model.HighestSettable().SinglePrecisionMHz()) {
    return;
  }
  state.receiver.SetTuned(Frequency::FromSinglePrecisionMHz(frequency), kModeNone);
}

}  // namespace chanbox
