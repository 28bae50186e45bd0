#pragma once
// The rows of the benchmark, each a transfer of all 99 memories of an IC-R7000, or of an
// IC-R9000's 1000, against chanbox-sim pacing every byte at the line's speed. Each throws
// std::runtime_error when its run is not one clean pass that moved the memories exactly.

#include <optional>
#include <string>
#include <vector>

#include "bench_measurement.h"
#include "system_call_counter.h"

namespace chanbox::bench {

/// Menu key "1": the memories read into the buffer, timed from the key to the menu drawn again.
Measurement TimeRetrieval(int baud_rate);
/// Menu key "2": the buffer written into a blank receiver, timed the same way.
Measurement TimeWrite(int baud_rate);
/// The same 99 reads by Hamlib's rigctl; nullopt when rigctl is not installed.
std::optional<Measurement> TimeRigctlReads(int baud_rate);
/// `chanbox backup FILE --port PTY --baud N --quiet`, timed from its start to its end (the
/// run of median wall time among five), and under a system-call counter when one works here.
Measurement TimeCommandLineBackup(int baud_rate);
/// How the backup reaches the simulated line: its pseudo-terminal, or ser2net on this machine
/// in front of it, configured as the README says (RFC 2217, or raw TCP with the server's line at
/// the speed measured), or over RFC 2217 with ser2net's own default of holding what comes from
/// the line for two characters' time before sending it on.
enum class Route { kDirect, kRfc2217, kRawTcp, kRfc2217CharDelay };
/// The same backup through ser2net, timed the same way; nullopt when ser2net is not installed.
std::optional<Measurement> TimeBackupThroughSer2net(int baud_rate, Route route);
/// The IC-R9000's memories 0 to count-1 (ten bands in turn, every mode and filter, memories
/// above 1 GHz) read from a paced `chanbox-sim --model IC-R9000` by the library's backup loop
/// (RetrieveChannels) on the real serial port, timed around the transfer.
Measurement TimeR9000Backup(int baud_rate, int count);
/// The same memories written into a blank simulated IC-R9000 by the restore loop
/// (WriteChannels), timed the same way, and read back from the simulator's dump.
Measurement TimeR9000Restore(int baud_rate, int count);
/// An IC-R8600's 10 000 memories written by a plain restore of a CSV file, then the same file
/// with 50 channels edited restored with --changed, at 115200 bit/s: each checked to write all
/// the memories and the 50 alone; between them, the backup rows below.
std::vector<Measurement> TimeChangedRestore();
/// On the receiver the plain restore filled with `all_memories`, `chanbox backup` of group 1
/// (`--memories 100-199`, the run of median wall time among three) and of all its memories,
/// each checked to read and save every memory once, with the resident memory of each.
std::vector<Measurement> TimeR8600Backups(e2e::SimulatedReceiver& receiver,
                                          const std::string& directory, int all_memories);
/// What counts the command line's system calls here, looked for once; nullopt: nothing does.
const std::optional<SystemCallCounter>& CallCounter();

}  // namespace chanbox::bench
