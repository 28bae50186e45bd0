#pragma once
// The command line of chanbox-sim. The options of a receiver given after a --model are that
// receiver's; given before the first --model they are every receiver's. The options of the line
// (--link, --log, --pace, --delay-ms, the hang-ups) are the line's wherever they stand.

#include <optional>
#include <string>
#include <vector>

#include "model_table.h"
#include "receiver_model.h"

namespace chanbox::sim {

/// The items between commas, empty ones too ("7,,42" -> "7", "", "42"), for every option
/// that takes a list.
std::vector<std::string> CommaItems(const std::string& text);

struct ReceiverOptions {
  enum class Memories { kBuiltIn, kBlank, kFile };
  const SimulatedModel* model = nullptr;  // nullptr: the IC-R7000
  std::optional<uint8_t> address;         // --address; nullopt: the model's factory address
  Memories memories = Memories::kBuiltIn;
  std::string memories_file;
  std::string dump_file;  // the memories, written on exit and on SIGUSR1
  int receiver_baud = 0;  // --baud: the receiver's own speed; 0 answers at any
  std::optional<int> channels_per_bank;
  bool scan_edges = true;
  /// The receiver's faults; in SimOptions itself, the line's faults too.
  ReceiverFaults faults;
  // The memory numbers of --ng and --ack-without-store as given, checked against the model once
  // it is known.
  std::string ng_text;
  std::optional<std::string> ack_text;
};

struct SimOptions : ReceiverOptions {
  std::string link_path;  // a symlink kept pointing at the served pty
  std::string log_file;   // every frame both ways, in hexadecimal
  bool help = false;
  bool version = false;
  bool list_models = false;
  std::optional<std::string> error;  // why the command line is refused
  /// One a --model, each begun with the options given before the first.
  std::vector<ReceiverOptions> receivers;
};

SimOptions ParseSimOptions(const std::vector<std::string>& arguments);
/// The receivers on the line: one a --model, or one IC-R7000 with the options given.
std::vector<ReceiverOptions> ReceiversOf(const SimOptions& options);
/// The settings a receiver is made with.
ReceiverSettings SettingsOf(const ReceiverOptions& receiver);
/// Completes the receivers' options once each one's model is known: the memory numbers of
/// --ack-without-store read, every memory number and --channels-per-bank checked against the
/// model, no two receivers at one address. What is wrong, or nullopt.
std::optional<std::string> FinishReceiverOptions(SimOptions& options);

/// --help: what it is and every option.
std::string SimUsageText();
/// --list-models: each model with its address, memories, ranges, modes and speeds.
std::string ModelListText();
/// What follows the one line of a refused command line: the usage and where the options are
/// told, as chanbox does it.
std::string SimUsageAfterError();

}  // namespace chanbox::sim
