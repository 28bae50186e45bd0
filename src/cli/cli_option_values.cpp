#include "cli/cli_option_values.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "base/hex_text.h"
#include "cli/cli_memory_range.h"
#include "cli/receiver_choice.h"
#include "platform/network/network_address.h"
#include "seam/serial_port.h"
#include "settings/settings.h"

namespace chanbox {
namespace {

// A speed is a whole number a serial line is set to, up to the fastest chanbox sets.
std::optional<int> ReadBaudRate(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      !IsUsableBaudRate(value)) {
    return std::nullopt;
  }
  return value;
}

// "300, 600, 1200, ... or 115200".
std::string SpeedsText() {
  const std::vector<int> speeds = UsableBaudRates();
  std::string list;
  for (size_t n = 0; n < speeds.size(); ++n) {
    if (n > 0) list += n + 1 == speeds.size() ? " or " : ", ";
    list += std::to_string(speeds[n]);
  }
  return list;
}

// An offset is a whole number, of either sign, that moves a Location at most a long way.
std::optional<int> ReadOffset(std::string_view text) {
  constexpr int kLargestOffset = 1000000;
  if (text.starts_with('+')) text.remove_prefix(1);
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
      value < -kLargestOffset || value > kLargestOffset) {
    return std::nullopt;
  }
  return value;
}

// What is wrong with a port given as a server's address, checked before anything is opened:
// a bare HOST:PORT, an unknown scheme, a port number out of range are a wrong command line.
// A device's path may hold colons (/dev/serial/by-path/...:1.0-port0) and is left to the open.
std::optional<std::string> PortAddressProblem(const std::string& given, const std::string& value) {
  if (!IsNetworkAddress(value)) return std::nullopt;
  try {
    ParsePortAddress(value);
    return std::nullopt;
  } catch (const PortError& error) {
    // The reason without the "Cannot connect to VALUE: " of a port that was tried.
    std::string reason = error.what();
    const std::string tried = "Cannot connect to " + value + ": ";
    if (reason.starts_with(tried)) reason.erase(0, tried.size());
    return given + " " + value + ": " + reason;
  }
}

}  // namespace

std::string OptionNeedsValue(std::string_view name, std::string_view option) {
  const std::string given(name);
  if (option == "--port") return given + " needs a device";
  if (option == "--baud") return given + " needs a speed";
  if (option == "--model") return given + " needs a model: " + ModelNamesText();
  if (option == "--address") {
    return given + " needs the receiver's CI-V address in hexadecimal, such as 34";
  }
  if (option == "--trace")
    return given + " needs a file to write the trace to (- for standard error)";
  if (option == "--backup") return given + " needs the file to save the receiver's memories to";
  if (option == "--memories") return MemoryRangeProblem(given, "");
  return given + " needs a number";
}

std::optional<std::string> ApplyOption(std::string_view name, const ReadOption& read,
                                       CliRequest& request) {
  const std::string& value = read.value;
  if (name == "--port") {
    if (std::optional<std::string> problem = PortAddressProblem(read.name, value)) return problem;
    request.port = value;
  } else if (name == "--baud") {
    request.baud_rate = ReadBaudRate(value);
    if (!request.baud_rate) {
      return read.name + " needs a speed in bit/s that a serial line takes, not " + value + ": " +
             SpeedsText();
    }
  } else if (name == "--model") {
    request.model = FindReceiverModel(value);
    if (request.model == nullptr) {
      return read.name + " " + value + ": no such model; chanbox knows " + ModelNamesText() +
             " (chanbox models describes them)";
    }
  } else if (name == "--address") {
    const std::optional<uint8_t> address = ParseHexByte(value);
    if (!address) {
      return read.name +
             " needs the receiver's CI-V address in hexadecimal (34, 0x34 or 34h), "
             "not " +
             value;
    }
    if (const std::string refusal = AddressRefusal(*address); !refusal.empty()) {
      return read.name + " " + value + ": " + refusal;
    }
    request.address = *address;
  } else if (name == "--simulate") {
    request.simulate = true;
  } else if (name == "--trace") {
    request.trace = value;
  } else if (name == "--quiet") {
    request.quiet = true;
  } else if (name == "--scan-only") {
    request.scan_only = true;
  } else if (name == "--partial") {
    request.partial = true;
  } else if (name == "--yes") {
    request.yes = true;
  } else if (name == "--renumber") {
    request.renumber = true;
  } else if (name == "--offset") {
    request.offset = ReadOffset(value);
    if (!request.offset) {
      return read.name + " needs a whole number to add to every Location, such as 1, not " + value;
    }
  } else if (name == "--save") {
    request.save = true;
  } else if (name == "--force") {
    request.force = true;
  } else if (name == "--verify") {
    request.verify = true;
  } else if (name == "--backup") {
    request.safety_backup = value;
  } else if (name == "--only-listed") {
    request.only_listed = true;
  } else if (name == "--changed") {
    request.changed = true;
  } else if (name == "--memories") {
    request.memories = ReadMemoryRanges(value);
    if (!request.memories) return MemoryRangeProblem(read.name, value);
  } else if (name == "--cut-names") {
    request.cut_names = true;
  }
  return std::nullopt;
}

}  // namespace chanbox
