// The receivers chanbox serves, one row each, with where each fact comes from. Where the
// sources disagree or say nothing, the row takes the reading that loses nothing: a frequency
// CI-V may not set is left out of `settable`, so that a memory there is left as it is and
// named, never written with a digit dropped.

#include <algorithm>
#include <cctype>
#include <string>

#include "radio/receiver_description.h"
#include "radio/record_formats.h"

namespace chanbox {
namespace {

constexpr Frequency MHz(int64_t mhz) { return Frequency::FromMHz(mhz); }
constexpr Frequency kHz(int64_t khz) { return Frequency::FromHz(khz * 1000); }
constexpr Frequency Hz(int64_t hz) { return Frequency::FromHz(hz); }
// Every digit of a set-frequency frame's five bytes: the frame carries the frequency exactly,
// down to the model's resolution.
constexpr int kEveryDigit = 10;

// The mode bytes the family shares (DF4OR's CI-V pages, "mode and filter"; Hamlib
// icom_defs.h): 00 LSB, 01 USB, 02 AM, 03 CW, 04 RTTY, 05 FM, 06 WFM.
constexpr uint8_t kLsbByte = 0x00;
constexpr uint8_t kUsbByte = 0x01;
constexpr uint8_t kAmByte = 0x02;
constexpr uint8_t kCwByte = 0x03;
constexpr uint8_t kRttyByte = 0x04;
constexpr uint8_t kFmByte = 0x05;
constexpr uint8_t kWfmByte = 0x06;

// A mode whose mode byte goes alone; one with a second byte of its own; one that takes filters.
constexpr ModeEncoding Alone(ModeCode mode, uint8_t mode_byte) {
  return {mode, mode_byte, std::nullopt, {}};
}
constexpr ModeEncoding WithSecondByte(ModeCode mode, uint8_t mode_byte, uint8_t second) {
  return {mode, mode_byte, second, {}};
}
constexpr ModeEncoding WithFilters(ModeCode mode, uint8_t mode_byte,
                                   std::span<const FilterCode> filters) {
  return {mode, mode_byte, std::nullopt, filters};
}

// ---- IC-R7000 -------------------------------------------------------------------------------

// The four modes its files have always held. SSB is 05 00 and must go as both bytes: 05 alone
// is FM (DF4OR, "mode and filter"; an owner's report on hamlib-developer, 2002); 05 02 is
// narrow FM.
constexpr ModeEncoding kIcR7000Modes[] = {
    Alone(kModeAm, kAmByte),
    Alone(kModeFm, kFmByte),
    WithSecondByte(kModeFmn, kFmByte, 0x02),
    WithSecondByte(kModeSsb, kFmByte, 0x00),
};
// What a set-frequency frame sets: 25-1000 MHz; its 1025-2000 MHz band is the front panel's
// GHz switch (Hamlib icr7000.c, r7000_set_freq and the receiver's ranges).
constexpr FrequencyRange kIcR7000Settable[] = {{MHz(25), MHz(1000)}};
constexpr FrequencyRange kIcR7000Holds[] = {{MHz(25), MHz(1000)}, {MHz(1025), MHz(2000)}};
// 1200 bit/s as it leaves the factory (an owner's report on hamlib-developer, 2002), then
// chanbox's own default, then the rest.
constexpr int kIcR7000Speeds[] = {1200, 9600, 300, 2400, 4800, 19200};

// ---- IC-R7100 -------------------------------------------------------------------------------

// Filters 01 wide and 02 narrow (wfview's IC-R7100 rig file), which AM and FM take (Hamlib
// icr7000.c gives AM and FM a 15 kHz and a 6 kHz passband, SSB and WFM one each).
constexpr FilterCode kWideNarrow[] = {0x01, 0x02};
// LSB, USB, AM, FM and WFM with the family's bytes (wfview's IC-R7100 rig file; Hamlib
// icr7000.c lists AM, SSB, FM, WFM and sends SSB as LSB/USB, the 05 00 rule being the
// IC-R7000's alone).
constexpr ModeEncoding kIcR7100Modes[] = {
    Alone(kModeLsb, kLsbByte),
    Alone(kModeUsb, kUsbByte),
    WithFilters(kModeAm, kAmByte, kWideNarrow),
    WithFilters(kModeFm, kFmByte, kWideNarrow),
    Alone(kModeWfm, kWfmByte),
};
// It receives 25-1999.9999 MHz (Hamlib icr7000.c; wfview's rig file). Whether a set-frequency
// frame sets the GHz digit is not known (Hamlib strips it, "TBC"; wfview sends it): as on the
// IC-R7000, nothing from 1000 MHz on is set.
constexpr FrequencyRange kIcR7100Settable[] = {{MHz(25), Hz(999'999'900)}};
constexpr FrequencyRange kIcR7100Holds[] = {{MHz(25), Hz(1'999'999'900)}};

// ---- IC-R9000 -------------------------------------------------------------------------------

// Filters 01, 02 and 03 as the family numbers them (DF4OR; Hamlib icom_defs.h); no source
// gives the IC-R9000's own, so a filter is kept as the receiver answers it.
constexpr FilterCode kThreeFilters[] = {0x01, 0x02, 0x03};
// LSB, USB, AM, CW, RTTY, FM, WFM with the family's bytes (Hamlib icr9000.c).
constexpr ModeEncoding kIcR9000Modes[] = {
    WithFilters(kModeLsb, kLsbByte, kThreeFilters),
    WithFilters(kModeUsb, kUsbByte, kThreeFilters),
    WithFilters(kModeAm, kAmByte, kThreeFilters),
    WithFilters(kModeCw, kCwByte, kThreeFilters),
    WithFilters(kModeRtty, kRttyByte, kThreeFilters),
    WithFilters(kModeFm, kFmByte, kThreeFilters),
    WithFilters(kModeWfm, kWfmByte, kThreeFilters),
};
// 0.1-1999.8 MHz, set in full: Hamlib sends all five bytes plainly (icr9000.c).
constexpr FrequencyRange kIcR9000Range[] = {{kHz(100), Hz(1'999'800'000)}};

// ---- IC-R71 ---------------------------------------------------------------------------------

// LSB, USB, AM, CW, RTTY, FM (FM with its optional unit), the mode byte alone (Hamlib
// icr71.c).
constexpr ModeEncoding kIcR71Modes[] = {
    Alone(kModeLsb, kLsbByte), Alone(kModeUsb, kUsbByte),   Alone(kModeAm, kAmByte),
    Alone(kModeCw, kCwByte),   Alone(kModeRtty, kRttyByte), Alone(kModeFm, kFmByte),
};
// 0.1-30 MHz (Hamlib icr71.c).
constexpr FrequencyRange kIcR71Range[] = {{kHz(100), MHz(30)}};

// The speeds Hamlib gives the IC-R7100, IC-R9000 and IC-R71 (300 to 1200 bit/s, icr7000.c,
// icr9000.c, icr71.c); no source gives their factory setting, and 1200 is the IC-R7000's.
constexpr int kFamilySpeeds[] = {1200, 600, 300};

// ---- The memory-content receivers (their records: record_formats.cpp) -----------------------

constexpr uint8_t kCwRByte = 0x07;
constexpr uint8_t kRttyRByte = 0x08;
constexpr uint8_t kSamByte = 0x11;

// IC-R75: LSB, USB, AM, CW, RTTY, FM, CW-R, RTTY-R, S-AM, no WFM (R75 manual p.41-42; Hamlib
// icr75.c; DF4OR, "mode and filter"), each with filters 01-03 (the record's filter field, R75
// manual p.42 example).
constexpr ModeEncoding kIcR75Modes[] = {
    WithFilters(kModeLsb, kLsbByte, kThreeFilters),
    WithFilters(kModeUsb, kUsbByte, kThreeFilters),
    WithFilters(kModeAm, kAmByte, kThreeFilters),
    WithFilters(kModeCw, kCwByte, kThreeFilters),
    WithFilters(kModeRtty, kRttyByte, kThreeFilters),
    WithFilters(kModeFm, kFmByte, kThreeFilters),
    WithFilters(kModeCwR, kCwRByte, kThreeFilters),
    WithFilters(kModeRttyR, kRttyRByte, kThreeFilters),
    WithFilters(kModeSam, kSamByte, kThreeFilters),
};
// 0.03-60 MHz (Hamlib icr75.c); the record carries the 1 Hz digit (R75 manual p.42 example).
constexpr FrequencyRange kIcR75Range[] = {{kHz(30), MHz(60)}};

// IC-R8500: the set-mode table of its manual (p.35): LSB and USB with 01, AM with 01, 02 or 03
// (which of 01 and 03 is narrow the extracted text leaves unclear: kept as read), CW with 01 or
// 02, FM with 01 or 02, WFM with 01; no RTTY (Hamlib icr8500.c lists one, the manual none).
constexpr FilterCode kFirstFilter[] = {0x01};
constexpr FilterCode kTwoFilters[] = {0x01, 0x02};
constexpr ModeEncoding kIcR8500Modes[] = {
    WithFilters(kModeLsb, kLsbByte, kFirstFilter), WithFilters(kModeUsb, kUsbByte, kFirstFilter),
    WithFilters(kModeAm, kAmByte, kThreeFilters),  WithFilters(kModeCw, kCwByte, kTwoFilters),
    WithFilters(kModeFm, kFmByte, kTwoFilters),    WithFilters(kModeWfm, kWfmByte, kFirstFilter),
};
// 0.1-2000 MHz without the US cellular bands (Hamlib icr8500.c).
constexpr FrequencyRange kIcR8500Range[] = {
    {kHz(100), MHz(824)}, {MHz(849), MHz(869)}, {MHz(894), MHz(2000)}};

// IC-R8600: the modes of wfview's IC-R8600 rig file and Hamlib icr8600.c, filters FIL1-FIL3.
constexpr ModeEncoding kIcR8600Modes[] = {
    WithFilters(kModeLsb, kLsbByte, kThreeFilters),
    WithFilters(kModeUsb, kUsbByte, kThreeFilters),
    WithFilters(kModeAm, kAmByte, kThreeFilters),
    WithFilters(kModeCw, kCwByte, kThreeFilters),
    WithFilters(kModeRtty, kRttyByte, kThreeFilters),
    WithFilters(kModeFm, kFmByte, kThreeFilters),
    WithFilters(kModeWfm, kWfmByte, kThreeFilters),
    WithFilters(kModeCwR, kCwRByte, kThreeFilters),
    WithFilters(kModeRttyR, kRttyRByte, kThreeFilters),
    WithFilters(kModeSam, kSamByte, kThreeFilters),
    WithFilters(kModeSamL, 0x14, kThreeFilters),
    WithFilters(kModeSamU, 0x15, kThreeFilters),
    WithFilters(kModeP25, 0x16, kThreeFilters),
    WithFilters(kModeDstar, 0x17, kThreeFilters),
    WithFilters(kModeDpmr, 0x18, kThreeFilters),
    WithFilters(kModeNxdnVn, 0x19, kThreeFilters),
    WithFilters(kModeNxdnN, 0x20, kThreeFilters),
    WithFilters(kModeDcr, 0x21, kThreeFilters),
};
// 0.01-3000 MHz (Hamlib icr8600.c; wfview's rig file).
constexpr FrequencyRange kIcR8600Range[] = {{kHz(10), MHz(3000)}};

// Hamlib gives the IC-R75 and IC-R8500 300-19200 bit/s (icr75.c, icr8500.c), the IC-R8600 up to
// 115200 (icr8600.c); no source gives the factory setting: the likeliest first.
constexpr int kIcR75Speeds[] = {9600, 19200, 4800, 2400, 1200, 300};
constexpr int kIcR8600Speeds[] = {19200, 9600, 115200, 57600, 38400, 4800, 2400, 1200, 300};

constexpr ReceiverDescription kModels[] = {
    {
        .name = "IC-R7000",
        .address = 0x08,      // Hamlib icr7000.c; an owner's report on hamlib-developer
        .memories = {1, 99},  // Hamlib icr7000.c
        .memory_number_form = MemoryNumberForm::kOneByteBelowHundred,
        .first_scan_memory = 80,
        .scan_edges = std::nullopt,
        .settable = kIcR7000Settable,
        .holds = kIcR7000Holds,
        // Seven significant digits of MHz in 100 Hz steps: below 100 MHz a fifth decimal is
        // dropped (50.12346 MHz is 50.1234 MHz); from 1000 MHz on, which no frame sets, the
        // 100 Hz a frequency file keeps. 100 Hz is its resolution (Hamlib icr7000.c).
        .significant_digits = 7,
        .resolution = Hz(100),
        .modes = kIcR7000Modes,
        .has_memory_clear = true,  // Hamlib icr7000.c (memory clear among its operations)
        .speeds = kIcR7000Speeds,
        .quirks = {.ghz_switch = true, .second_mode_byte_overrides = true},
        .memory_protocol = MemoryProtocolKind::kSelectThenRead,
    },
    {
        .name = "IC-R7100",
        .address = 0x34,      // Hamlib icr7000.c; wfview's IC-R7100 rig file (52 decimal)
        .memories = {1, 99},  // Hamlib icr7000.c ("TBC")
        .memory_number_form = MemoryNumberForm::kOneByteBelowHundred,
        .first_scan_memory = std::nullopt,
        // 0900-0919, in pairs (Hamlib icr7000.c, "TBC"): only where the receiver answers them.
        .scan_edges = MemoryNumbers{900, 919},
        .settable = kIcR7100Settable,
        .holds = kIcR7100Holds,
        .significant_digits = kEveryDigit,
        .resolution = Hz(100),  // its finest tuning step (Hamlib icr7000.c; wfview)
        .modes = kIcR7100Modes,
        .has_memory_clear = true,  // Hamlib icr7000.c
        .speeds = kFamilySpeeds,
        .quirks = {},
        .memory_protocol = MemoryProtocolKind::kSelectThenRead,
    },
    {
        .name = "IC-R9000",
        .address = 0x2A,       // Hamlib icr9000.c
        .memories = {0, 999},  // Hamlib icr9000.c ("TBC"): memory 0 is one
        .memory_number_form = MemoryNumberForm::kOneByteBelowHundred,  // Hamlib icom.c
        .first_scan_memory = std::nullopt,
        // 1000-1019, in pairs (Hamlib icr9000.c, "TBC"): only where the receiver answers them.
        .scan_edges = MemoryNumbers{1000, 1019},
        .settable = kIcR9000Range,
        .holds = kIcR9000Range,
        .significant_digits = kEveryDigit,
        .resolution = Hz(10),  // Hamlib icr9000.c
        .modes = kIcR9000Modes,
        .has_memory_clear = true,  // Hamlib icr9000.c
        .speeds = kFamilySpeeds,
        .quirks = {},
        .memory_protocol = MemoryProtocolKind::kSelectThenRead,
    },
    {
        .name = "IC-R71",
        .address = 0x1A,  // Hamlib icr71.c
        // An owner's account of its memory board gives 32; Hamlib icr71.c says 1-99. The 32
        // that are surely there.
        .memories = {1, 32},
        .memory_number_form = MemoryNumberForm::kOneByteBelowHundred,
        .first_scan_memory = std::nullopt,
        .scan_edges = std::nullopt,
        .settable = kIcR71Range,
        .holds = kIcR71Range,
        .significant_digits = kEveryDigit,
        .resolution = Hz(10),  // Hamlib icr71.c
        .modes = kIcR71Modes,
        // Hamlib icr71.c lists no memory clear among its operations.
        .has_memory_clear = false,
        .speeds = kFamilySpeeds,
        .quirks = {},
        .memory_protocol = MemoryProtocolKind::kSelectThenRead,
    },
    {
        .name = "IC-R75",
        .address = 0x5A,      // R75 manual p.40; Hamlib icr75.c; DF4OR
        .memories = {1, 99},  // R75 manual p.41-42; Hamlib icr75.c
        // Always two bytes, 0001 to 0101 (R75 manual p.41): its memory clear selects with it.
        .memory_number_form = MemoryNumberForm::kTwoBytes,
        .first_scan_memory = std::nullopt,
        .scan_edges = MemoryNumbers{100, 101},  // P1 and P2 (R75 manual p.41)
        .settable = kIcR75Range,
        .holds = kIcR75Range,
        .significant_digits = kEveryDigit,
        .resolution = Hz(1),
        .modes = kIcR75Modes,
        .has_memory_clear = true,  // 0B (R75 manual p.41)
        .speeds = kIcR75Speeds,
        .quirks = {},
        .memory_protocol = MemoryProtocolKind::kMemoryContent,
        .record = &kIcR75Record,
    },
    {
        .name = "IC-R8500",
        .address = 0x4A,  // R8500 manual p.36; Hamlib icr8500.c; wfview (74 decimal)
        // Bank × 1000 + channel: banks 00-19, each of as many channels as set on the receiver
        // (record_formats.cpp).
        .memories = {0, 19'999},
        .memory_number_form = MemoryNumberForm::kRecordAddress,
        .first_scan_memory = std::nullopt,
        .scan_edges = MemoryNumbers{23'000, 23'019},  // bank 23, PROG (R8500 manual p.36)
        .settable = kIcR8500Range,
        .holds = kIcR8500Range,
        .significant_digits = kEveryDigit,
        // The record carries the 1 Hz digit (R8500 manual p.36 example): kept as it is.
        .resolution = Hz(1),
        .modes = kIcR8500Modes,
        .has_memory_clear = true,  // 1A 00 with FF (R8500 manual p.36)
        .speeds = kIcR75Speeds,
        .quirks = {},
        .memory_protocol = MemoryProtocolKind::kMemoryContent,
        .record = &kIcR8500Record,
    },
    {
        .name = "IC-R8600",
        .address = 0x96,  // R8600 guide p.2; Hamlib icr8600.c; wfview (150 decimal)
        // Group × 100 + channel: groups 0000-0099 of channels 00-99 (R8600 guide p.14; wfview
        // MemGroups and Memories).
        .memories = {0, 9'999},
        .memory_number_form = MemoryNumberForm::kRecordAddress,
        .first_scan_memory = std::nullopt,
        .scan_edges = MemoryNumbers{10'200, 10'299},  // group 0102 (R8600 guide p.14)
        .settable = kIcR8600Range,
        .holds = kIcR8600Range,
        .significant_digits = kEveryDigit,
        .resolution = Hz(1),  // the 1 Hz digit is kept as read (Hamlib's finest step is 10 Hz)
        .modes = kIcR8600Modes,
        .has_memory_clear = true,  // 1A 00 with FF (R8600 guide p.14)
        .speeds = kIcR8600Speeds,
        .quirks = {},
        .memory_protocol = MemoryProtocolKind::kMemoryContent,
        .record = &kIcR8600Record,
    },
};

// "ic-r7100" -> "IC-R7100"; "R7100" -> "IC-R7100".
std::string CanonicalName(std::string_view name) {
  std::string upper;
  for (char ch : name) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  if (!upper.starts_with("IC-")) upper = "IC-" + upper;
  return upper;
}

}  // namespace

const ReceiverDescription& kIcR7000 = kModels[0];

std::span<const ReceiverDescription> ReceiverModels() { return kModels; }

const ReceiverDescription* FindReceiverModel(std::string_view name) {
  const std::string wanted = CanonicalName(name);
  for (const ReceiverDescription& model : kModels) {
    if (model.name == wanted) return &model;
  }
  return nullptr;
}

}  // namespace chanbox
