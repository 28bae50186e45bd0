#include "freqfile/chirp_steps.h"

#include <cstdint>

#include "freqfile/chirp_csv.h"

namespace chanbox {
namespace {

struct Step {
  const char* text;  // as TStep holds it
  int64_t hertz;     // 0 for the 8.33 kHz step, whose raster is no whole number of hertz
};

// Largest first: the first that fits is the answer.
constexpr Step kSteps[] = {
    {"100.00", 100000}, {"50.00", 50000}, {"30.00", 30000}, {"25.00", 25000},
    {"20.00", 20000},   {"15.00", 15000}, {"12.50", 12500}, {"10.00", 10000},
    {"8.33", 0},        {"6.25", 6250},   {"5.00", 5000},   {"2.50", 2500},
};
constexpr const char* kFallbackStep = "5.00";

bool OnRaster(int64_t hertz, const Step& step) {
  if (step.hertz != 0) return hertz % step.hertz == 0;
  // 25 kHz holds three 8.33 kHz channels, at the points CHIRP writes and checks.
  constexpr int64_t kSpacing = 25000;
  const int64_t past = hertz % kSpacing;
  return past == 0 || past == 8330 || past == 16660;
}

}  // namespace

ChirpTuning ChirpTuningOf(Frequency frequency) {
  const std::string text = ChirpFrequencyText(frequency);
  if (frequency.InUse()) {
    for (const Step& step : kSteps) {
      if (OnRaster(frequency.hz(), step)) return {text, step.text};
    }
  }
  return {text, kFallbackStep};
}

}  // namespace chanbox
