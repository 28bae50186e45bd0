#include "builtin_memories.h"

namespace chanbox::sim {
namespace {

struct Preset {
  int memory;
  double mhz;
  ModeCode mode;
};

constexpr Preset kPresets[] = {
    // Airband, AM
    {1, 118.1, kModeAm},
    {2, 118.7, kModeAm},
    {3, 119.25, kModeAm},
    {4, 120.5, kModeAm},
    {5, 121.5, kModeAm},
    {6, 122.8, kModeAm},
    {7, 123.45, kModeAm},
    {8, 124.325, kModeAm},
    {9, 125.8, kModeAm},
    {10, 127.725, kModeAm},
    {11, 129.9, kModeAm},
    {12, 132.35, kModeAm},
    {13, 135.975, kModeAm},
    // 2 m amateur band, FM
    {16, 144.8, kModeFm},
    {17, 145.0, kModeFm},
    {18, 145.2125, kModeFm},
    {19, 145.5, kModeFm},
    {20, 145.6, kModeFm},
    {21, 145.65, kModeFm},
    {22, 145.7125, kModeFm},
    {23, 145.775, kModeFm},
    // Marine VHF, FM
    {26, 156.3, kModeFm},
    {27, 156.525, kModeFm},
    {28, 156.65, kModeFm},
    {29, 156.8, kModeFm},
    {30, 157.1, kModeFm},
    {31, 160.65, kModeFm},
    {32, 161.975, kModeFm},
    {33, 162.025, kModeFm},
    // 70 cm amateur band, narrow FM
    {36, 430.025, kModeFmn},
    {37, 433.5, kModeFmn},
    {38, 434.0, kModeFmn},
    {39, 438.65, kModeFmn},
    {40, 439.05, kModeFmn},
    {41, 439.2625, kModeFmn},
    // 23 cm, above the 1025 MHz band edge
    {44, 1296.2, kModeSsb},
    {45, 1297.5, kModeFmn},
    // SSB
    {47, 28.5, kModeSsb},
    {48, 50.2, kModeSsb},
    {49, 144.3, kModeSsb},
    {50, 432.2, kModeSsb},
    // Scan memories
    {80, 121.5, kModeAm},
    {81, 243.0, kModeAm},
    {82, 156.8, kModeFm},
    {83, 145.5, kModeFm},
    {84, 433.5, kModeFmn},
    {85, 118.1, kModeAm},
    {86, 162.025, kModeFm},
    {87, 438.925, kModeFmn},
    {88, 430.9125, kModeFmn},
    {90, 27.185, kModeAm},
};

}  // namespace

void LoadBuiltInMemories(ReceiverModel& receiver) {
  for (const Preset& preset : kPresets) receiver.SetMemory(preset.memory, preset.mhz, preset.mode);
}

}  // namespace chanbox::sim
