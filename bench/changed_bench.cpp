// The rows of restore --changed: an IC-R8600 whose 10 000 memories a plain restore has just
// written from a CSV file, restored again from the same file with 50 channels edited, against
// that plain restore; both at 115200 bit/s against the paced simulator. The changed restore
// costs the reads and 50 writes, where the plain one costs 10 000 writes. Between the two, the
// backup rows read what the plain restore wrote (r8600_backup_bench.cpp).

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_rows.h"
#include "e2e/scratch_directory.h"
#include "process_run.h"

namespace chanbox::bench {
namespace {

constexpr int kAllMemories = 10'000;
constexpr int kEdited = 50;
constexpr int kSpeed = 115'200;
constexpr uint8_t kMemoryContent = 0x1A;
// A 10 000-memory restore at 115200 bit/s takes some two minutes; far beyond that, it has
// gone wrong.
constexpr std::chrono::seconds kRunLimit{900};

// Whether memory n is one of the 50 edited: spread over the groups.
bool Edited(int n) { return n % (kAllMemories / kEdited) == 7; }

// A CSV of 10 000 FM channels from 100 MHz up in 5 kHz steps, the edited ones 1 MHz higher.
std::string TenThousandChannels(bool edited) {
  std::string csv =
      "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
      "RxDtcsCode,CrossMode,Mode,TStep,Skip,Power,Comment,URCALL,RPT1CALL,RPT2CALL,DVCODE\n";
  for (int n = 0; n < kAllMemories; ++n) {
    const long hz = 100'000'000L + 5'000L * n + (edited && Edited(n) ? 1'000'000L : 0);
    char frequency[32];
    std::snprintf(frequency, sizeof frequency, "%ld.%06ld", hz / 1'000'000, hz % 1'000'000);
    csv += std::to_string(n) + ",CH" + std::to_string(n) + "," + frequency +
           ",,0.000000,,88.5,88.5,023,NN,023,Tone->Tone,FM,5.00,,,,,,,\n";
  }
  return csv;
}

// A read asks with the memory's address alone: FE FE, the addresses, 1A 00, the four bytes of
// group and channel, FD. Any longer memory-content frame from chanbox stores or clears one.
constexpr size_t kReadFrameLength = 11;

// The memory writes among the frames from `from` on.
int RecordWrites(const std::vector<e2e::LoggedFrame>& frames, size_t from) {
  int writes = 0;
  for (size_t k = from; k < frames.size(); ++k) {
    const e2e::LoggedFrame& frame = frames[k];
    writes += frame.from_controller && frame.Command() == kMemoryContent &&
              frame.bytes.size() > kReadFrameLength;
  }
  return writes;
}

// One restore of `file` into the receiver, its frames from `from` on measured.
Measurement RunRestore(e2e::SimulatedReceiver& receiver, const std::string& directory,
                       const std::string& file, bool changed, const std::string& what) {
  const size_t from = receiver.Frames().size();
  std::vector<std::string> command = {CHANBOX_BINARY,
                                      "restore",
                                      file,
                                      "--yes",
                                      "--quiet",
                                      "--port",
                                      receiver.DevicePath(),
                                      "--baud",
                                      std::to_string(kSpeed),
                                      "--model",
                                      "IC-R8600"};
  if (changed) command.push_back("--changed");
  std::fprintf(stderr, "%d bit/s: %s...\n", kSpeed, what.c_str());
  const ProcessRun run = RunProcess(command, directory, kRunLimit);
  Measurement measured;
  measured.what = what;
  measured.baud_rate = kSpeed;
  Require(run.exit_status == 0, what + ": it failed: " + run.errors);
  const std::vector<e2e::LoggedFrame> all = receiver.Frames();
  const std::vector<e2e::LoggedFrame> frames(all.begin() + static_cast<long>(from), all.end());
  measured.link = LinkUseOf(frames);
  measured.wall_seconds = run.seconds;
  const int writes = RecordWrites(all, from);
  const int expected = changed ? kEdited : kAllMemories;
  Require(writes == expected, what + ": " + std::to_string(writes) + " memories written where " +
                                  std::to_string(expected) + " were due");
  RequireWithinClocks(measured);
  return measured;
}

}  // namespace

std::vector<Measurement> TimeChangedRestore() {
  e2e::ScratchDirectory directory;
  directory.WriteFile("all.csv", TenThousandChannels(false));
  directory.WriteFile("edited.csv", TenThousandChannels(true));
  e2e::SimulatedReceiver receiver(directory.Path(), {"--pace", "--model", "IC-R8600", "--blank"});
  std::vector<Measurement> rows;
  rows.push_back(RunRestore(receiver, directory.Path(), "all.csv", false, "restore 10000"));
  for (const Measurement& row : TimeR8600Backups(receiver, directory.Path(), kAllMemories)) {
    rows.push_back(row);
  }
  rows.push_back(
      RunRestore(receiver, directory.Path(), "edited.csv", true, "restore --changed 50"));
  return rows;
}

}  // namespace chanbox::bench
