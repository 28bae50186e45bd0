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
    // The file's single-precision value, back to the nearest 100 Hz it stood for.
    const double mhz = std::round(static_cast<double>(channel.frequency) * 1e4) / 1e4;
    receiver.SetMemory(n, mhz, channel.mode);
  }
}

std::string FormatMemories(const ReceiverModel& receiver) {
  ChannelBuffer buffer;
  for (int n = kFirstChannel; n <= kLastChannel; ++n) {
    const Memory& memory = receiver.memory(n);
    if (memory.blank) continue;
    buffer[n].frequency = static_cast<float>(memory.frequency_mhz);
    buffer[n].mode = ModeCodeOf(memory.mode_data);
  }
  return FormatFrequencyFile(buffer);
}

}  // namespace chanbox::sim
