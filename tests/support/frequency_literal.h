#pragma once
// Frequencies in tests written as they are read, exactly: 145.525_MHz is 145 525 000 Hz, taken
// from the literal's characters, never from a binary floating-point value.

#include <ostream>
#include <stdexcept>

#include "base/frequency.h"

namespace chanbox {

inline Frequency operator""_MHz(const char* text) {
  std::optional<Frequency::Parsed> parsed = Frequency::ParseMHz(text);
  if (!parsed || !parsed->frequency || text[parsed->length] != '\0') {
    throw std::invalid_argument(std::string("not a frequency: ") + text);
  }
  return *parsed->frequency;
}

/// Test failures name a frequency in hertz and MHz: "145525000 Hz (145.525000 MHz)".
inline void PrintTo(const Frequency& frequency, std::ostream* out) {
  *out << frequency.hz() << " Hz (" << frequency.MHzText(Frequency::kMHzDecimals) << " MHz)";
}

}  // namespace chanbox
