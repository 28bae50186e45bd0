// The receivers of chanbox-sim's command line, completed once each one's model is known.

#include <charconv>
#include <cstdio>

#include "sim_options.h"

namespace chanbox::sim {
namespace {

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "7,42" -> memories 7 and 42; nullopt for anything but numbers separated by commas.
std::optional<std::set<int>> MemoryList(const std::string& text) {
  std::set<int> memories;
  for (const std::string& item : CommaItems(text)) {
    std::optional<int> memory = WholeNumber(item);
    if (!memory) return std::nullopt;
    memories.insert(*memory);
  }
  return memories;
}

std::string MemoryNumbersError(const std::string& option, const MemoryNumbers& numbers,
                               const std::string& text) {
  if (option == "--ng") {
    return "--ng needs hexadecimal command codes such as 05,06 or 09@42, not \"" + text + "\"";
  }
  return option + " needs memory numbers from " + std::to_string(numbers.Lowest()) + " to " +
         std::to_string(numbers.Highest()) + " such as 42 or 7,42, not \"" + text + "\"";
}

// Completes a receiver's options once its model is known: its memory numbers read and
// checked. What is wrong, or nullopt.
std::optional<std::string> FinishReceiver(ReceiverOptions& receiver) {
  const SimulatedModel& model = receiver.model != nullptr ? *receiver.model : IcR7000();
  if (receiver.channels_per_bank) {
    if (model.default_channels_per_bank == 0) {
      return std::string(
                 "--channels-per-bank is for a receiver whose banks the user sizes "
                 "(the IC-R8500), not the ") +
             model.name;
    }
    if (*receiver.channels_per_bank < 1 ||
        *receiver.channels_per_bank > model.most_channels_per_bank) {
      return "--channels-per-bank needs a number from 1 to " +
             std::to_string(model.most_channels_per_bank);
    }
  }
  const MemoryNumbers numbers(model, SettingsOf(receiver).memories);
  for (const auto& [command, memory] : receiver.faults.ng_in_memory) {
    if (!numbers.Has(memory)) return MemoryNumbersError("--ng", numbers, receiver.ng_text);
  }
  if (receiver.ack_text) {
    std::optional<std::set<int>> memories = MemoryList(*receiver.ack_text);
    for (int memory : memories.value_or(std::set<int>{})) {
      if (!numbers.Has(memory)) memories.reset();
    }
    if (!memories) return MemoryNumbersError("--ack-without-store", numbers, *receiver.ack_text);
    receiver.faults.ack_without_store = *memories;
  }
  return std::nullopt;
}

}  // namespace

std::vector<ReceiverOptions> ReceiversOf(const SimOptions& options) {
  if (!options.receivers.empty()) return options.receivers;
  ReceiverOptions alone = options;
  alone.model = &IcR7000();
  return {alone};
}

ReceiverSettings SettingsOf(const ReceiverOptions& receiver) {
  return {receiver.address,
          {receiver.channels_per_bank.value_or(0), receiver.scan_edges},
          receiver.receiver_baud};
}

std::optional<std::string> FinishReceiverOptions(SimOptions& options) {
  if (options.receivers.empty()) return FinishReceiver(options);
  std::set<uint8_t> addresses;
  for (ReceiverOptions& receiver : options.receivers) {
    if (std::optional<std::string> error = FinishReceiver(receiver)) return error;
    const uint8_t address = receiver.address.value_or(receiver.model->address);
    if (!addresses.insert(address).second) {
      char text[64];
      std::snprintf(text, sizeof text, "two receivers at %02Xh: give one an --address", address);
      return std::string(text);
    }
  }
  return std::nullopt;
}

}  // namespace chanbox::sim
