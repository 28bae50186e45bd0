#pragma once
// A channel's mode in CHIRP's Mode column: the name the one table of modes gives it, and the
// mode a name is read as for the receiver a run talks to.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/mode.h"

namespace chanbox {

/// The modes a CSV's Mode names are read as unless a receiver's are given: the IC-R7000's
/// four, which its frequency files have always held.
inline constexpr ModeCode kFrequencyFileModes[] = {kModeAm, kModeFm, kModeFmn, kModeSsb};

/// The mode's CHIRP name (base/mode.h: "AM", "NFM", "USB" for the IC-R7000's SSB, "LSB",
/// "CW", "WFM", "CWR", "DV"); nullopt for kModeNone and a mode CHIRP has no name for.
std::optional<std::string> ChirpModeName(ModeCode mode);

/// What a Mode field is read as, and what to say of it.
struct ChirpModeReading {
  ModeCode mode = kModeNone;
  std::optional<std::string> warning;  // the mode was read as another one, or as none
  bool operator==(const ChirpModeReading&) const = default;
};
/// The mode of `modes` (a receiver's, in its order) that CHIRP's `name` stands for, in any
/// letter case: the one whose CHIRP name it is ("USB" is the IC-R7000's SSB and the IC-R7100's
/// USB); else the nearest of them, silently where nothing is lost as the IC-R7000 has always
/// read them (NAM as AM; LSB and USB as SSB), with a warning where a difference is (WFM and NFM
/// as FM); else no mode, with a warning naming the modes there are.
ChirpModeReading ModeFromChirpName(std::string_view name,
                                   std::span<const ModeCode> modes = kFrequencyFileModes);

}  // namespace chanbox
