/*
 * Holds the model's tables and looks modes up in them; kIcR7000 keeps only spans over the two
 * arrays, which must therefore last as long as it does.
 */
#include "radio/receiver_description.h"

namespace chanbox {
namespace {

// The last number says how many data bytes count: FM is 05 alone, while SSB is 05 00 with its zero
// byte sent.
constexpr ModeEncoding kIcR7000Modes[] = {
    {kModeAm, {0x02}, 1},
    {kModeFm, {0x05}, 1},
    {kModeFmn, {0x05, 0x02}, 2},
    {kModeSsb, {0x05, 0x00}, 2},
};

// 1200 bit/s as it leaves the factory, then chanbox's own default, then the rest.
constexpr int kIcR7000Speeds[] = {1200, 9600, 300, 2400, 4800, 19200};

}  // namespace

std::optional<ModeEncoding> ReceiverDescription::EncodingOf(ModeCode mode) const {
  for (const ModeEncoding& encoding : modes) {
    if (encoding.mode == mode) return encoding;
  }
  return std::nullopt;
}

const ReceiverDescription kIcR7000 = {
    .name = "IC-R7000",
    .address = 0x08,
    .first_memory = 1,
    .last_memory = 99,
    .first_scan_memory = 80,
    .lowest_settable = Frequency::FromMHz(25),
    .highest_settable = Frequency::FromMHz(1000),
    .modes = kIcR7000Modes,
    .speeds = kIcR7000Speeds,
    .factory_speed = 1200,
};

}  // namespace chanbox
