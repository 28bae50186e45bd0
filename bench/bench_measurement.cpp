#include "bench_measurement.h"

#include <cstdio>
#include <stdexcept>

namespace chanbox::bench {
namespace {

constexpr int kSelectMemory = 0x08;
constexpr int kNg = 0xFA;

}  // namespace

LinkUse LinkUseOf(const std::vector<e2e::LoggedFrame>& frames) {
  LinkUse use;
  for (const auto& frame : frames) use.wire_bytes += static_cast<long>(frame.bytes.size());
  if (!frames.empty()) use.seconds = (frames.back().time_ms - frames.front().time_ms) / 1000.0;
  return use;
}

void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error(what);
}

void RequireOnePass(const std::string& what, const std::vector<e2e::LoggedFrame>& frames, int first,
                    int last) {
  int next = first;
  for (const e2e::LoggedFrame& frame : frames) {
    Require(frame.from_controller || frame.Command() != kNg, what + ": the receiver answered NG");
    if (!frame.from_controller || frame.Command() != kSelectMemory) continue;
    // FE FE to from 08, one or two BCD bytes, FD.
    Require(frame.bytes.size() == 7 || frame.bytes.size() == 8,
            what + ": a select frame of an unexpected length");
    int selected = 0;
    for (size_t n = 5; n + 1 < frame.bytes.size(); ++n) {
      selected = selected * 100 + (frame.bytes[n] >> 4) * 10 + (frame.bytes[n] & 0x0F);
    }
    Require(selected == next, what + ": memory " + std::to_string(selected) +
                                  " was selected where " + std::to_string(next) +
                                  " was due (a retry or a recovery)");
    ++next;
  }
  Require(next == last + 1, what + ": " + std::to_string(next - first) + " memories of " +
                                std::to_string(last - first + 1) + " were selected");
}

void RequireWithinClocks(const Measurement& measured) {
  const double wire = measured.WireSeconds();
  Require(
      wire <= measured.link.seconds,
      measured.what + ": the simulator's clock shows less time than the bytes need on the wire");
  Require(!measured.wall_seconds || wire <= *measured.wall_seconds,
          measured.what + ": the wall time is less than the bytes need on the wire");
}

std::string NinetyNineMemories() {
  const struct {
    double first_mhz, step_mhz;
    const char* mode;
  } bands[] = {{118.100, 0.625, "AM"},
               {144.800, 0.0125, "FM"},
               {156.300, 0.05, "FM"},
               {430.025, 0.4875, "FMN"},
               {28.450, 0.0025, "SSB"}};
  std::string file;
  for (int n = 0; n < kMemories; ++n) {
    const auto& band = bands[n / 20];
    char line[48];
    std::snprintf(line, sizeof line, "%8.4f\t%s\r\n", band.first_mhz + (n % 20) * band.step_mhz,
                  band.mode);
    file += line;
  }
  return file;
}

}  // namespace chanbox::bench
