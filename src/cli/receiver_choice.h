#pragma once
// Choosing the receiver a run talks to: the models' names as the command line takes them, the
// CI-V addresses a receiver may have, and what the per-user file keeps of the receiver (its
// model and address, beside the port and speed).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "radio/receiver_description.h"

namespace chanbox {

struct FileSystem;

/// "IC-R7000, IC-R7100, IC-R9000 or IC-R71": every model, for the messages that name them.
std::string ModelNamesText();
/// Why a receiver cannot have this CI-V address (00, E0, F1, FA to FF), with the addresses it
/// may have; empty for one it may.
std::string AddressRefusal(uint8_t address);
/// The speed a run starts at when nothing chooses one: 9600 where the model offers it (the
/// IC-R7000), else its factory speed.
int DefaultBaudRate(const ReceiverDescription& model);

/// What the per-user file keeps of the receiver.
struct KeptReceiver {
  /// The model kept; the IC-R7000 for a file that keeps only an address; none for a file that
  /// keeps neither.
  const ReceiverDescription* model = nullptr;
  std::optional<uint8_t> address;  // where it is not the model's own
  /// Why the file is not used (ReadUserSettings), to be said once; empty when it is.
  std::string distrust;
};
/// The model and address the per-user file at `path` keeps (nothing without a path or a
/// file). Throws Failure naming the file when it cannot be read, or holds a line it cannot,
/// a model chanbox does not know or an address no receiver has.
KeptReceiver ReadKeptReceiver(FileSystem& files, const std::optional<std::string>& path);

/// chanbox-sim's arguments for the receiver chosen on the command line ("--model IC-R7100
/// --address 36h"); none for the simulator's own receiver, the IC-R7000 at 08h.
std::vector<std::string> SimulatorArguments(const ReceiverDescription* model,
                                            std::optional<uint8_t> address);

}  // namespace chanbox
