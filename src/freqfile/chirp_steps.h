#pragma once
// CHIRP's tuning steps, and the one a channel's frequency needs.

#include <string>

#include "base/frequency.h"

namespace chanbox {

/// A channel's Frequency and TStep fields as CHIRP reads them.
struct ChirpTuning {
  std::string frequency;  // MHz with six decimals: whole hertz
  std::string step;       // kHz with two decimals
  bool operator==(const ChirpTuning&) const = default;
};

/// CHIRP keeps frequencies in whole hertz and loads a channel only when its TStep reaches it.
/// The step is the largest of CHIRP's steps 2.5, 5, 6.25, 8.33, 10, 12.5, 15, 20, 25, 30, 50
/// and 100 kHz whose raster holds the frequency to the hertz. CHIRP's 8.33 kHz points are 0,
/// 8330 and 16660 Hz past each multiple of 25 kHz (25/3 kHz cut to 10 Hz). On no raster: 5.00.
/// The frequency is ChirpFrequencyText either way.
ChirpTuning ChirpTuningOf(Frequency frequency);

}  // namespace chanbox
