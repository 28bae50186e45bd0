#include "builtin_memories.h"

namespace chanbox::sim {
namespace {

using namespace literals;

struct Preset {
  int memory;
  Hertz frequency;
  ModeCode mode;
};

constexpr Preset kPresets[] = {
    // Airband, AM
    {1, 118.1_sim_MHz, kModeAm},
    {2, 118.7_sim_MHz, kModeAm},
    {3, 119.25_sim_MHz, kModeAm},
    {4, 120.5_sim_MHz, kModeAm},
    {5, 121.5_sim_MHz, kModeAm},
    {6, 122.8_sim_MHz, kModeAm},
    {7, 123.45_sim_MHz, kModeAm},
    {8, 124.325_sim_MHz, kModeAm},
    {9, 125.8_sim_MHz, kModeAm},
    {10, 127.725_sim_MHz, kModeAm},
    {11, 129.9_sim_MHz, kModeAm},
    {12, 132.35_sim_MHz, kModeAm},
    {13, 135.975_sim_MHz, kModeAm},
    // 2 m amateur band, FM
    {16, 144.8_sim_MHz, kModeFm},
    {17, 145.0_sim_MHz, kModeFm},
    {18, 145.2125_sim_MHz, kModeFm},
    {19, 145.5_sim_MHz, kModeFm},
    {20, 145.6_sim_MHz, kModeFm},
    {21, 145.65_sim_MHz, kModeFm},
    {22, 145.7125_sim_MHz, kModeFm},
    {23, 145.775_sim_MHz, kModeFm},
    // Marine VHF, FM
    {26, 156.3_sim_MHz, kModeFm},
    {27, 156.525_sim_MHz, kModeFm},
    {28, 156.65_sim_MHz, kModeFm},
    {29, 156.8_sim_MHz, kModeFm},
    {30, 157.1_sim_MHz, kModeFm},
    {31, 160.65_sim_MHz, kModeFm},
    {32, 161.975_sim_MHz, kModeFm},
    {33, 162.025_sim_MHz, kModeFm},
    // 70 cm amateur band, narrow FM
    {36, 430.025_sim_MHz, kModeFmn},
    {37, 433.5_sim_MHz, kModeFmn},
    {38, 434.0_sim_MHz, kModeFmn},
    {39, 438.65_sim_MHz, kModeFmn},
    {40, 439.05_sim_MHz, kModeFmn},
    {41, 439.2625_sim_MHz, kModeFmn},
    // 23 cm, above the 1025 MHz band edge
    {44, 1296.2_sim_MHz, kModeSsb},
    {45, 1297.5_sim_MHz, kModeFmn},
    // SSB
    {47, 28.5_sim_MHz, kModeSsb},
    {48, 50.2_sim_MHz, kModeSsb},
    {49, 144.3_sim_MHz, kModeSsb},
    {50, 432.2_sim_MHz, kModeSsb},
    // Scan memories
    {80, 121.5_sim_MHz, kModeAm},
    {81, 243.0_sim_MHz, kModeAm},
    {82, 156.8_sim_MHz, kModeFm},
    {83, 145.5_sim_MHz, kModeFm},
    {84, 433.5_sim_MHz, kModeFmn},
    {85, 118.1_sim_MHz, kModeAm},
    {86, 162.025_sim_MHz, kModeFm},
    {87, 438.925_sim_MHz, kModeFmn},
    {88, 430.9125_sim_MHz, kModeFmn},
    {90, 27.185_sim_MHz, kModeAm},
};

}  // namespace

void LoadBuiltInMemories(ReceiverModel& receiver) {
  for (const Preset& preset : kPresets)
    receiver.SetMemory(preset.memory, preset.frequency, preset.mode);
}

}  // namespace chanbox::sim
