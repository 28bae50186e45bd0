#pragma once
// The cursor keys of the main menu: Up and Down tune the receiver by the tuning step, Left
// and Right make the step smaller and larger. The step and the tuning are single-precision
// MHz on purpose: the frames the keys send are those they have always sent.

#include "channels/channel_buffer.h"
#include "shell/program_state.h"

namespace chanbox {

inline constexpr float kStartTuningStep = 0.005f;
inline constexpr float kTuningStepIncrement = 0.0005f;

/// The tuning step after Left (smaller, floor 0.0005 MHz) and Right (larger).
float SmallerTuningStep(float step);
float LargerTuningStep(float step);

/// The receiver's frequency and mode, an NG answer shown on the way.
struct TunedTo {
  Frequency frequency;
  ModeCode mode = kModeNone;
};
TunedTo ReadCurrentFrequencyMode(ProgramState& state);
/// Sends nothing outside 25..1000 MHz; the mode only when it is 1 to 4.
void SetFrequencyMode(ProgramState& state, Frequency frequency, ModeCode mode);
/// Up (`step` > 0) or Down: the receiver's frequency moved by the step, added in single
/// precision to the frequency as Frequency::SinglePrecisionMHz gives it; nothing is sent when
/// the sum lies outside 25..1000 MHz.
void Tune(ProgramState& state, float step);

}  // namespace chanbox
