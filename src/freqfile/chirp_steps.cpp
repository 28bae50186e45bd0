#include "freqfile/chirp_steps.h"

#include <cmath>
#include <cstdint>
#include <optional>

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

// Far above any receiver; below it whole hertz fit easily in 64 bits.
constexpr double kHighestRasterHertz = 1e11;

// The point of the step's raster nearest to `hertz`.
int64_t NearestPoint(double hertz, const Step& step) {
  if (step.hertz != 0) {
    return static_cast<int64_t>(std::llround(hertz / static_cast<double>(step.hertz))) * step.hertz;
  }
  // 25 kHz holds three 8.33 kHz channels, at the points CHIRP writes and checks.
  constexpr int64_t kSpacing = 25000;
  const int64_t base = static_cast<int64_t>(std::floor(hertz / kSpacing)) * kSpacing;
  int64_t nearest = base;
  for (int64_t past : {8330, 16660, 25000}) {
    if (std::fabs(hertz - static_cast<double>(base + past)) <
        std::fabs(hertz - static_cast<double>(nearest))) {
      nearest = base + past;
    }
  }
  return nearest;
}

std::string MegahertzText(int64_t hertz) {
  std::string decimals = std::to_string(hertz % 1000000);
  return std::to_string(hertz / 1000000) + "." + std::string(6 - decimals.size(), '0') + decimals;
}

}  // namespace

ChirpTuning ChirpTuningOf(float frequency) {
  const double hertz = static_cast<double>(frequency) * 1e6;
  if (hertz > 0 && hertz < kHighestRasterHertz) {
    for (const Step& step : kSteps) {
      int64_t point = NearestPoint(hertz, step);
      if (point > 0 && static_cast<float>(static_cast<double>(point) / 1e6) == frequency) {
        return {MegahertzText(point), step.text};
      }
    }
  }
  return {ChirpFrequencyText(frequency), kFallbackStep};
}

}  // namespace chanbox
