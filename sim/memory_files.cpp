#include "memory_files.h"

#include <cmath>

#include "freqfile/freq_file_format.h"

namespace chanbox::sim {

void LoadMemories(ReceiverModel& receiver, std::string_view frequency_file) {
  ChannelBuffer buffer = ParseFrequencyFile(frequency_file);
  for (int n = kFirstChannel; n <= kLastChannel; ++n) {
    const Channel& channel = buffer[n];
    if (!channel.InUse()) {
      receiver.ClearMemory(n);
      continue;
    }
    // The file's frequency to the nearest 100 Hz, the receiver's resolution.
    const double mhz = std::round(static_cast<double>(channel.frequency.hz()) / 100.0) / 1e4;
    receiver.SetMemory(n, mhz, channel.mode);
  }
}

std::string FormatMemories(const ReceiverModel& receiver) {
  ChannelBuffer buffer;
  for (int n = kFirstChannel; n <= kLastChannel; ++n) {
    const Memory& memory = receiver.memory(n);
    if (memory.blank) continue;
    buffer[n].frequency = Frequency::FromHz(std::llround(memory.frequency_mhz * 1e6));
    buffer[n].mode = ModeCodeOf(memory.mode_data);
  }
  return FormatFrequencyFile(buffer);
}

}  // namespace chanbox::sim
