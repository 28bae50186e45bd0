// The IC-R9000's rows: its 1000 memories (0 to 999) backed up and restored through the library
// (a Receiver of the IC-R9000's description on the real serial port, RetrieveChannels and
// WriteChannels, the loops the backup and restore commands run) against chanbox-sim
// --model IC-R9000 pacing every byte at the line's speed. What the commands add around the
// transfer (settings, the port's search, the file) is the same for every model and is in the
// IC-R7000's command-line rows.

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "channels/transfers.h"
#include "e2e/scratch_directory.h"
#include "e2e/simulator_harness.h"
#include "platform/processes/system_clock.h"
#include "platform/serial/posix_serial_port.h"

namespace chanbox::bench {
namespace {

using Clock = std::chrono::steady_clock;

// The processor time this process has used so far, in its own code and in the kernel's for it
// (the simulator is a process of its own, not counted).
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const ReceiverDescription& IcR9000() {
  const ReceiverDescription* model = FindReceiverModel("IC-R9000");
  Require(model != nullptr, "chanbox has no IC-R9000");
  return *model;
}

// Ten bands in turn, each memory a step up its band: long wave to 23 cm, every mode, memory 0
// in use, memories above 1 GHz, the three filters in turn (WFM has its wide one only).
struct Band {
  int64_t first_hz;
  int64_t step_hz;
  ModeCode mode;
};
constexpr Band kBands[] = {
    {153'000, 9'000, kModeAm},         // long and medium wave
    {5'950'000, 5'000, kModeAm},       // short-wave broadcast
    {7'000'000, 500, kModeCw},         // 40 m
    {7'050'000, 1'010, kModeLsb},      // 40 m, on a 10 Hz step
    {10'100'000, 250, kModeRtty},      // 30 m
    {14'100'000, 1'010, kModeUsb},     // 20 m
    {88'000'000, 100'000, kModeWfm},   // FM broadcast
    {118'000'000, 25'000, kModeAm},    // airband
    {446'006'250, 6'250, kModeFm},     // 70 cm
    {1'240'000'000, 25'000, kModeFm},  // 23 cm, above 1 GHz
};

Channel ChannelOf(int memory) {
  const Band& band = kBands[memory % 10];
  const int turn = memory / 10;
  Channel channel;
  channel.frequency = Frequency::FromHz(band.first_hz + band.step_hz * turn);
  channel.mode = band.mode;
  channel.filter = band.mode == kModeWfm ? FilterCode{0x01} : FilterCode(0x01 + turn % 3);
  return channel;
}

// Memories 0 to count-1 in use, the rest empty.
ChannelBuffer Memories(int count) {
  ChannelBuffer buffer(IcR9000().memories);
  for (int memory = 0; memory < count; ++memory) buffer[memory] = ChannelOf(memory);
  return buffer;
}

std::string HexBytes(const Bytes& bytes) {
  std::string text;
  for (uint8_t byte : bytes) {
    char pair[4];
    std::snprintf(pair, sizeof pair, " %02X", byte);
    text += pair;
  }
  return text;
}

// The same memories as the simulator's memory file.
std::string MemoryFile(const ChannelBuffer& buffer, int count) {
  std::string file = "chanbox-sim memories IC-R9000\n";
  for (int memory = 0; memory < count; ++memory) {
    const Channel& channel = buffer[memory];
    const std::optional<Bytes> mode = IcR9000().ModeData(channel.mode, channel.filter);
    Require(mode.has_value(), "the IC-R9000 has no mode for memory " + std::to_string(memory));
    file += "memory " + std::to_string(memory) + " " + channel.frequency.MHzText(6) +
            HexBytes(*mode) + "\n";
  }
  return file;
}

// What the memory lines of the simulator's dump hold, read back into a buffer ("memory N MHZ
// MODE-BYTES  # comment").
ChannelBuffer DumpedMemories(const std::string& dump) {
  ChannelBuffer buffer(IcR9000().memories);
  std::istringstream lines(dump);
  for (std::string line; std::getline(lines, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream fields(line);
    std::string keyword, mhz;
    int memory = -1;
    if (!(fields >> keyword >> memory >> mhz) || keyword != "memory") continue;
    Require(buffer.Has(memory), "the dump holds memory " + std::to_string(memory));
    Bytes mode_data;
    for (std::string byte; fields >> byte;) {
      mode_data.push_back(static_cast<uint8_t>(std::stoi(byte, nullptr, 16)));
    }
    const std::optional<Frequency::Parsed> parsed = Frequency::ParseMHz(mhz);
    Require(parsed && parsed->frequency && parsed->length == mhz.size(),
            "the dump's memory " + std::to_string(memory) + " has no MHz");
    const ModeAndFilter mode = IcR9000().ModeOfData(mode_data);
    buffer[memory].frequency = *parsed->frequency;
    buffer[memory].mode = mode.mode;
    buffer[memory].filter = mode.filter;
  }
  return buffer;
}

bool SameMemories(const ChannelBuffer& a, const ChannelBuffer& b, int count) {
  for (int memory = 0; memory < count; ++memory) {
    if (a[memory] != b[memory]) return false;
  }
  return true;
}

// chanbox's turn-arounds: from the last byte of an answer leaving the simulator to chanbox's
// next frame reaching it, the time the wire stands idle between two exchanges.
void AddTurnArounds(const std::vector<e2e::LoggedFrame>& frames, Measurement& measured) {
  double total = 0;
  double longest = 0;
  int count = 0;
  for (size_t n = 1; n < frames.size(); ++n) {
    if (!frames[n].from_controller || frames[n - 1].from_controller) continue;
    const double gap = frames[n].time_ms - frames[n - 1].time_ms;
    total += gap;
    longest = std::max(longest, gap);
    ++count;
  }
  if (count == 0) return;
  measured.turnaround_ms = total / count;
  measured.longest_turnaround_ms = longest;
}

// A transfer timed on this program's clock, over the IC-R9000 on the simulator's line.
template <typename Transfer>
Measurement TimeTransfer(const std::string& what, int baud_rate, int count,
                         e2e::SimulatedReceiver& simulator, Transfer transfer) {
  PosixSerialPort port;
  SystemClock clock;
  Receiver receiver(port, clock, IcR9000());
  receiver.SetDevice(simulator.DevicePath());
  receiver.Open(baud_rate);
  const double processor_before = ProcessorSeconds();
  const auto started = Clock::now();
  const TransferOutcome outcome = transfer(receiver);
  const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
  const double processor_seconds = ProcessorSeconds() - processor_before;
  receiver.Close();

  Measurement measured;
  measured.what = what;
  measured.baud_rate = baud_rate;
  measured.memories = count;
  measured.wall_seconds = seconds;
  measured.processor_ms_per_memory = processor_seconds * 1000 / count;
  Require(!outcome.aborted(), what + ": it ended: " + outcome.aborted().value_or(""));
  Require(outcome.AllExact() && outcome.recoveries() == 0,
          what + ": not every memory came through in one clean pass");
  const std::vector<e2e::LoggedFrame> frames = simulator.Frames();
  measured.link = LinkUseOf(frames);
  RequireOnePass(what, frames, 0, count - 1);
  RequireWithinClocks(measured);
  AddTurnArounds(frames, measured);
  return measured;
}

std::string RowName(const char* transfer, int count) {
  return std::string("R9000 ") + transfer + " " + std::to_string(count);
}

}  // namespace

Measurement TimeR9000Backup(int baud_rate, int count) {
  const ChannelBuffer memories = Memories(count);
  e2e::ScratchDirectory directory;
  directory.WriteFile("memories.mem", MemoryFile(memories, count));
  e2e::SimulatedReceiver simulator(directory.Path(), {"--pace", "--model", "IC-R9000", "--memories",
                                                      directory.PathOf("memories.mem")});
  ChannelBuffer read(IcR9000().memories);
  const std::string what = RowName("backup", count);
  Measurement measured = TimeTransfer(what, baud_rate, count, simulator, [&](Receiver& receiver) {
    return RetrieveChannels(receiver, read, 0, count - 1);
  });
  Require(SameMemories(read, memories, count),
          what + ": the buffer does not hold the receiver's memories");
  return measured;
}

Measurement TimeR9000Restore(int baud_rate, int count) {
  const ChannelBuffer memories = Memories(count);
  e2e::ScratchDirectory directory;
  e2e::SimulatedReceiver simulator(directory.Path(), {"--pace", "--model", "IC-R9000", "--blank"});
  const WritePlan plan = PlanWrite(memories, IcR9000());
  const std::string what = RowName("restore", count);
  Measurement measured = TimeTransfer(what, baud_rate, count, simulator, [&](Receiver& receiver) {
    return WriteChannels(receiver, memories, plan, 0, count - 1);
  });
  const std::optional<std::string> dump = simulator.Memories();
  Require(dump.has_value(), what + ": the simulator dumped no memories");
  Require(SameMemories(DumpedMemories(*dump), memories, count),
          what + ": the receiver does not hold the memories written");
  return measured;
}

}  // namespace chanbox::bench
