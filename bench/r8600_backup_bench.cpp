// The IC-R8600's backup rows: one group of 100 memories, and all 10 000, backed up by the real
// program at 115200 bit/s from the paced simulator that the plain restore row has just filled.
// The whole backup also shows the most memory chanbox held resident.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "process_run.h"

namespace chanbox::bench {
namespace {

constexpr int kSpeed = 115'200;
constexpr uint8_t kMemoryContent = 0x1A;
// A read asks with the memory's address alone: FE FE, the addresses, 1A 00, the four bytes of
// group and channel, FD.
constexpr size_t kReadFrameLength = 11;
constexpr int kGroupRuns = 3;  // the run of median wall time is shown
// The whole backup takes some 50 s of wire; far beyond that, it has gone wrong.
constexpr std::chrono::seconds kRunLimit{900};

int Bcd(uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

// The reads of memories first to last: group g channel c is memory g*100 + c. A backup reads
// the program-scan edges of group 102 too; they are on the wire and in the wire time.
int RecordReads(const std::vector<e2e::LoggedFrame>& frames, int first, int last) {
  int reads = 0;
  for (const e2e::LoggedFrame& frame : frames) {
    if (!frame.from_controller || frame.Command() != kMemoryContent ||
        frame.bytes.size() != kReadFrameLength) {
      continue;
    }
    const std::vector<uint8_t>& b = frame.bytes;
    const int group = Bcd(b[6]) * 100 + Bcd(b[7]);
    const int channel = Bcd(b[8]) * 100 + Bcd(b[9]);
    const int memory = group * 100 + channel;
    reads += memory >= first && memory <= last;
  }
  return reads;
}

// The channels in use a CSV file holds: its lines with a Location and a Frequency (the
// memories a backup leaves out or finds blank have none).
int CsvChannels(const std::string& path) {
  std::ifstream file(path);
  std::string line;
  int channels = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] < '0' || line[0] > '9') continue;
    const size_t name_end = line.find(',', line.find(',') + 1);
    channels +=
        name_end != std::string::npos && name_end + 1 < line.size() && line[name_end + 1] != ',';
  }
  return channels;
}

// One `chanbox backup` into a new file, its frames measured and checked.
Measurement RunBackup(e2e::SimulatedReceiver& receiver, const std::string& directory,
                      const std::string& file, int first, int last, bool whole,
                      const std::string& what) {
  const int expected = last - first + 1;
  const size_t from = receiver.Frames().size();
  std::vector<std::string> command = {CHANBOX_BINARY, "backup",
                                      file,           "--quiet",
                                      "--port",       receiver.DevicePath(),
                                      "--baud",       std::to_string(kSpeed),
                                      "--model",      "IC-R8600"};
  if (!whole) {
    command.push_back("--memories");
    command.push_back(std::to_string(first) + "-" + std::to_string(last));
  }
  std::fprintf(stderr, "%d bit/s: %s...\n", kSpeed, what.c_str());
  const ProcessRun run = RunProcess(command, directory, kRunLimit, true);
  Require(run.exit_status == 0, what + ": it failed: " + run.errors);
  Require(run.errors.empty(), what + ": it said on standard error: " + run.errors);
  const std::vector<e2e::LoggedFrame> all = receiver.Frames();
  const std::vector<e2e::LoggedFrame> frames(all.begin() + static_cast<long>(from), all.end());
  const int reads = RecordReads(frames, first, last);
  Require(reads == expected, what + ": " + std::to_string(reads) + " memories read where " +
                                 std::to_string(expected) + " were due");
  const int saved = CsvChannels(directory + "/" + file);
  Require(saved == expected, what + ": " + std::to_string(saved) + " channels saved where " +
                                 std::to_string(expected) + " were due");
  Measurement measured;
  measured.what = what;
  measured.baud_rate = kSpeed;
  measured.memories = expected;
  measured.link = LinkUseOf(frames);
  measured.wall_seconds = run.seconds;
  if (run.high_water_kb && *run.high_water_kb > 0) {
    measured.high_water_mb = static_cast<double>(*run.high_water_kb) / 1024;
  }
  measured.max_rss_mb = static_cast<double>(run.max_rss_kb) / 1024;
  RequireWithinClocks(measured);
  return measured;
}

}  // namespace

std::vector<Measurement> TimeR8600Backups(e2e::SimulatedReceiver& receiver,
                                          const std::string& directory, int all_memories) {
  std::vector<Measurement> group;
  for (int run = 0; run < kGroupRuns; ++run) {
    group.push_back(RunBackup(receiver, directory, "group" + std::to_string(run) + ".csv", 100, 199,
                              false, "R8600 backup 100"));
  }
  std::sort(group.begin(), group.end(), [](const Measurement& a, const Measurement& b) {
    return *a.wall_seconds < *b.wall_seconds;
  });
  return {group[kGroupRuns / 2], RunBackup(receiver, directory, "all.backup.csv", 0,
                                           all_memories - 1, true, "R8600 backup 10000")};
}

}  // namespace chanbox::bench
