#pragma once
// A channel's mode, as the buffer and the files keep it: one table of codes for every model.
// A receiver's own bytes for a mode are its description's (radio/receiver_description.h); a
// filter the receiver keeps beside the mode travels with the channel, not in its code, so that
// "AM narrow" on an IC-R9000 is AM with its filter byte.

#include <cstdint>
#include <optional>
#include <string_view>

namespace chanbox {

/// A mode. The codes are kept in files (a frequency file writes any beyond the first four as
/// their number), so a code never changes its meaning: new ones are appended.
using ModeCode = int16_t;
inline constexpr ModeCode kModeNone = 0;
// The IC-R7000's four, as files have always held them.
inline constexpr ModeCode kModeAm = 1;
inline constexpr ModeCode kModeFm = 2;
inline constexpr ModeCode kModeFmn = 3;  // the IC-R7000's narrow FM, a mode of its own there
inline constexpr ModeCode kModeSsb = 4;  // the IC-R7000's SSB: the sideband is its front switch
// The modes the rest of the family names, by their CI-V mode byte (DF4OR's CI-V pages, "mode
// and filter"; Hamlib icom_defs.h): LSB 00, USB 01, CW 03, RTTY 04, WFM 06, CW-R 07,
// RTTY-R 08, S-AM 11.
inline constexpr ModeCode kModeLsb = 5;
inline constexpr ModeCode kModeUsb = 6;
inline constexpr ModeCode kModeCw = 7;
inline constexpr ModeCode kModeRtty = 8;
inline constexpr ModeCode kModeWfm = 9;
inline constexpr ModeCode kModeCwR = 10;
inline constexpr ModeCode kModeRttyR = 11;
inline constexpr ModeCode kModeSam = 12;
// The IC-R8600's further modes (wfview's IC-R8600 rig file: S-AM(L) 14, S-AM(U) 15, P25 16,
// D-STAR 17, dPMR 18, NXDN-VN 19, NXDN-N 20, DCR 21). The IC-R8500's FM-N, AM-N and AM-W are
// FM and AM with a filter byte, not modes of their own.
inline constexpr ModeCode kModeSamL = 13;
inline constexpr ModeCode kModeSamU = 14;
inline constexpr ModeCode kModeP25 = 15;
inline constexpr ModeCode kModeDstar = 16;
inline constexpr ModeCode kModeDpmr = 17;
inline constexpr ModeCode kModeNxdnVn = 18;
inline constexpr ModeCode kModeNxdnN = 19;
inline constexpr ModeCode kModeDcr = 20;

struct ModeName {
  ModeCode mode = kModeNone;
  /// How chanbox names the mode to the operator: "AM", "CW-R", "S-AM".
  std::string_view name;
  /// Its name in CHIRP's CSV Mode column (chirp_common.MODES); empty where CHIRP has none.
  std::string_view chirp;
};

/// Every mode there is, kModeNone aside, in the order of their codes.
// clang-format off
inline constexpr ModeName kModeNames[] = {
    {kModeAm, "AM", "AM"},
    {kModeFm, "FM", "FM"},
    {kModeFmn, "FMN", "NFM"},
    {kModeSsb, "SSB", "USB"},
    {kModeLsb, "LSB", "LSB"},
    {kModeUsb, "USB", "USB"},
    {kModeCw, "CW", "CW"},
    {kModeRtty, "RTTY", "RTTY"},
    {kModeWfm, "WFM", "WFM"},
    {kModeCwR, "CW-R", "CWR"},
    {kModeRttyR, "RTTY-R", "RTTYR"},
    {kModeSam, "S-AM", ""},
    {kModeSamL, "S-AM(L)", ""},
    {kModeSamU, "S-AM(U)", ""},
    {kModeP25, "P25", "P25"},
    {kModeDstar, "D-STAR", "DV"},
    {kModeDpmr, "dPMR", ""},
    {kModeNxdnVn, "NXDN-VN", ""},
    {kModeNxdnN, "NXDN-N", ""},
    {kModeDcr, "DCR", ""},
};
// clang-format on

/// The row of a mode; nullopt for kModeNone and any code no mode has (a file may hold one).
constexpr std::optional<ModeName> NameOfMode(ModeCode mode) {
  for (const ModeName& row : kModeNames) {
    if (row.mode == mode) return row;
  }
  return std::nullopt;
}

/// The mode chanbox calls `name` (exactly as kModeNames spells it); nullopt for none.
constexpr std::optional<ModeCode> ModeNamed(std::string_view name) {
  for (const ModeName& row : kModeNames) {
    if (row.name == name) return row.mode;
  }
  return std::nullopt;
}

/// The filter a channel keeps beside its mode, where its receiver has several: 0 for none
/// given (the receiver takes the mode's own), otherwise the receiver's filter byte as it sends
/// it (1 to 3; on the receivers known, 01 wide, 02 normal or narrow, 03 narrow).
using FilterCode = uint8_t;
inline constexpr FilterCode kFilterNone = 0;

/// A mode with the filter beside it, as a mode answer carries them.
struct ModeAndFilter {
  ModeCode mode = kModeNone;
  FilterCode filter = kFilterNone;
  bool operator==(const ModeAndFilter&) const = default;
};

}  // namespace chanbox
