#pragma once
// The simulator's frequencies: an exact count of hertz, as the receiver's ten BCD digits carry
// them. The model keeps its own type rather than chanbox's, so that a fault in chanbox's
// frequency arithmetic cannot hide in the model that tests it.

#include <cstdint>
#include <stdexcept>

namespace chanbox::sim {

using Hertz = int64_t;

inline constexpr Hertz kHertzPerMHz = 1'000'000;

/// Whole megahertz in hertz.
constexpr Hertz MHz(int64_t whole) { return whole * kHertzPerMHz; }

namespace literals {

/// 145.5_sim_MHz is 145'500'000 Hz, read from the literal's digits (no floating point on the way).
/// More than six decimals, or anything but digits and one point, does not compile.
template <char... kText>
consteval Hertz operator""_sim_MHz() {
  constexpr char text[] = {kText...};
  Hertz hertz = 0;
  int decimals = -1;  // -1 until the point
  for (char ch : text) {
    if (ch == '.' && decimals < 0) {
      decimals = 0;
      continue;
    }
    if (ch < '0' || ch > '9') throw std::invalid_argument("a frequency in MHz: digits and a point");
    if (decimals >= 6) throw std::invalid_argument("more than six decimals of MHz");
    hertz = hertz * 10 + (ch - '0');
    if (decimals >= 0) ++decimals;
  }
  for (int n = decimals < 0 ? 0 : decimals; n < 6; ++n) hertz *= 10;
  return hertz;
}

}  // namespace literals
}  // namespace chanbox::sim
