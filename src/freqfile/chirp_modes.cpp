#include "freqfile/chirp_modes.h"

#include <algorithm>

#include "base/ascii_text.h"
#include "freqfile/csv_fields.h"

namespace chanbox {
namespace {

// A CHIRP name read as another mode where the receiver lacks its own (CHIRP's modes are
// chirp_common.MODES; NAM is its narrow AM).
struct NearName {
  std::string_view name;
  ModeCode mode;
  bool said;  // a difference the operator is told of
};
constexpr NearName kNearNames[] = {
    {"NAM", kModeAm, false}, {"LSB", kModeSsb, false}, {"USB", kModeSsb, false},
    {"WFM", kModeFm, true},  {"NFM", kModeFm, true},
};

bool Has(std::span<const ModeCode> modes, ModeCode mode) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

// "AM, FM, FMN and SSB".
std::string ListOf(std::span<const ModeCode> modes) {
  std::string list;
  for (size_t i = 0; i < modes.size(); ++i) {
    if (i > 0) list += i + 1 == modes.size() ? " and " : ", ";
    std::optional<ModeName> row = NameOfMode(modes[i]);
    list += row ? std::string(row->name) : std::to_string(modes[i]);
  }
  return list;
}

}  // namespace

std::optional<std::string> ChirpModeName(ModeCode mode) {
  std::optional<ModeName> row = NameOfMode(mode);
  if (!row || row->chirp.empty()) return std::nullopt;
  return std::string(row->chirp);
}

ChirpModeReading ModeFromChirpName(std::string_view name, std::span<const ModeCode> modes) {
  const std::string upper = AsciiUpper(Trim(name));
  for (ModeCode mode : modes) {
    std::optional<std::string> chirp = ChirpModeName(mode);
    if (chirp && AsciiUpper(*chirp) == upper) return {mode, std::nullopt};
  }
  for (const NearName& near : kNearNames) {
    if (near.name != upper || !Has(modes, near.mode)) continue;
    if (!near.said) return {near.mode, std::nullopt};
    return {near.mode, "mode " + Quoted(name) + " read as " + ListOf({&near.mode, 1})};
  }
  return {kModeNone,
          "mode " + Quoted(name) + " is none of " + ListOf(modes) + ": read without a mode"};
}

}  // namespace chanbox
