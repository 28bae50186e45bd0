#pragma once
// The cursor keys of the main menu: Up and Down tune the receiver by the tuning step, Left
// and Right make the step smaller and larger. The step and the tuned frequency are kept in
// single precision, as the receiver's tuning has always been reckoned, so that the frames the
// keys send stay what they were.

#include "shell/program_state.h"

namespace chanbox {

inline constexpr float kStartTuningStep = 0.005f;
inline constexpr float kTuningStepIncrement = 0.0005f;

/// The tuning step after Left (smaller, floor 0.0005 MHz) and Right (larger).
float SmallerTuningStep(float step);
float LargerTuningStep(float step);

/// Up (`step` > 0) or Down: the receiver's frequency moved by the step, its mode kept. Nothing
/// is sent when the receiver refuses to tell its frequency (the NG screen shows that), or when
/// the frequency tuned to is one CI-V cannot set.
void Tune(ProgramState& state, float step);

}  // namespace chanbox
