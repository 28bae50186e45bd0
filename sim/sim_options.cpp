#include "sim_options.h"

#include <charconv>

#include "platform/processes/option_reader.h"
#include "platform/serial/serial_speed.h"

namespace chanbox::sim {
namespace {

std::optional<int> WholeNumber(const std::string& text, int base = 10) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

struct NgList {
  std::set<uint8_t> commands;
  std::set<std::pair<uint8_t, int>> in_memory;
};

// "05,09@42" -> 05 for every memory, 09 for memory 42 only; nullopt for anything but
// hexadecimal bytes, each with an optional @memory, separated by commas.
std::optional<NgList> CommandList(const std::string& text) {
  NgList list;
  for (const std::string& item : CommaItems(text)) {
    const size_t sign = item.find('@');
    std::optional<int> code = WholeNumber(item.substr(0, sign), 16);
    if (!code || *code > 0xFF) return std::nullopt;
    if (sign == std::string::npos) {
      list.commands.insert(static_cast<uint8_t>(*code));
    } else {
      std::optional<int> memory = WholeNumber(item.substr(sign + 1));
      if (!memory) return std::nullopt;
      list.in_memory.insert({static_cast<uint8_t>(*code), *memory});
    }
  }
  return list;
}

std::optional<ReceiverFaults::StrayPosition> StrayPositionNamed(const std::string& name) {
  using Position = ReceiverFaults::StrayPosition;
  if (name == "before-echo") return Position::kBeforeEcho;
  if (name == "before-answer") return Position::kBeforeAnswer;
  if (name == "after-answer") return Position::kAfterAnswer;
  return std::nullopt;
}

// "34", "0x34", "34h": a receiver's address. Never 00 (every radio's), E0 and F1 (the
// controllers'), nor FA-FF (OK, NG, collision, end, preamble: DF4OR's addressing page; Hamlib
// icom_defs.h:32-34).
std::optional<uint8_t> AddressNamed(std::string text) {
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text = text.substr(2);
  } else if (text.ends_with('h') || text.ends_with('H')) {
    text.pop_back();
  }
  std::optional<int> value = text.size() <= 2 ? WholeNumber(text, 16) : std::nullopt;
  if (!value || *value == 0x00 || *value == 0xE0 || *value == 0xF1 || *value >= 0xFA) {
    return std::nullopt;
  }
  return static_cast<uint8_t>(*value);
}

}  // namespace

// The items between commas, empty ones too.
std::vector<std::string> CommaItems(const std::string& text) {
  std::vector<std::string> items;
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    items.push_back(text.substr(at, comma - at));
    at = comma + 1;
  }
  return items;
}


SimOptions ParseSimOptions(const std::vector<std::string>& arguments) {
  enum : int {
    kMemories = 1000,
    kBlank,
    kLink,
    kLog,
    kDumpMemories,
    kPace,
    kBaud,
    kDelayMs,
    kNg,
    kSilent,
    kSilentWithEcho,
    kDropEvery,
    kCutEvery,
    kStrayEvery,
    kBlankReadsZero,
    kHangupAfterFrames,
    kHangupAfterEvery,
    kLoseFrame,
    kLoseEvery,
    kHangupPauseMs,
    kDeadReturns,
    kAckWithoutStore,
    kSilentAfterFrames,
    kTransceiveEvery,
    kOtherDeviceEvery,
    kStrayPosition,
    kModel,
    kAddress,
    kChannelsPerBank,
    kNoScanEdges,
    kListModels,
  };
  static const ::option kLongOptions[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, 'V'},
      {"model", required_argument, nullptr, kModel},
      {"address", required_argument, nullptr, kAddress},
      {"list-models", no_argument, nullptr, kListModels},
      {"memories", required_argument, nullptr, kMemories},
      {"blank", no_argument, nullptr, kBlank},
      {"channels-per-bank", required_argument, nullptr, kChannelsPerBank},
      {"no-scan-edges", no_argument, nullptr, kNoScanEdges},
      {"link", required_argument, nullptr, kLink},
      {"log", required_argument, nullptr, kLog},
      {"dump-memories", required_argument, nullptr, kDumpMemories},
      {"pace", no_argument, nullptr, kPace},
      {"baud", required_argument, nullptr, kBaud},
      {"delay-ms", required_argument, nullptr, kDelayMs},
      {"ng", required_argument, nullptr, kNg},
      {"silent", no_argument, nullptr, kSilent},
      {"silent-with-echo", no_argument, nullptr, kSilentWithEcho},
      {"drop-every", required_argument, nullptr, kDropEvery},
      {"cut-every", required_argument, nullptr, kCutEvery},
      {"stray-every", required_argument, nullptr, kStrayEvery},
      {"blank-reads-zero", no_argument, nullptr, kBlankReadsZero},
      {"hangup-after-frames", required_argument, nullptr, kHangupAfterFrames},
      {"hangup-after-every", required_argument, nullptr, kHangupAfterEvery},
      {"lose-frame", required_argument, nullptr, kLoseFrame},
      {"lose-every", required_argument, nullptr, kLoseEvery},
      {"hangup-pause-ms", required_argument, nullptr, kHangupPauseMs},
      {"dead-returns", required_argument, nullptr, kDeadReturns},
      {"ack-without-store", required_argument, nullptr, kAckWithoutStore},
      {"silent-after-frames", required_argument, nullptr, kSilentAfterFrames},
      {"transceive-every", required_argument, nullptr, kTransceiveEvery},
      {"other-device-every", required_argument, nullptr, kOtherDeviceEvery},
      {"stray-position", required_argument, nullptr, kStrayPosition},
      {nullptr, 0, nullptr, 0}};
  SimOptions options;
  LineFaults& line = options.faults;
  OptionReader reader(arguments, "hV", kLongOptions);
  std::optional<ReadOption> option;
  while (!options.error && (option = reader.Next())) {
    // A receiver's option is the last --model's, or every receiver's before the first.
    ReceiverOptions& receiver = options.receivers.empty() ? static_cast<ReceiverOptions&>(options)
                                                          : options.receivers.back();
    ReceiverFaults& faults = receiver.faults;
    auto count = [&](int& target) {
      std::optional<int> number = WholeNumber(option->value);
      if (!number) {
        options.error = option->name + " needs a whole number, not \"" + option->value + "\"";
        return;
      }
      target = *number;
    };
    auto milliseconds = [&](std::chrono::milliseconds& target) {
      int ms = 0;
      count(ms);
      target = std::chrono::milliseconds(ms);
    };
    switch (option->code) {
      case 'h':
        options.help = true;
        break;
      case 'V':
        options.version = true;
        break;
      case kListModels:
        options.list_models = true;
        break;
      case kModel:
        if (const SimulatedModel* model = ModelNamed(option->value)) {
          options.receivers.push_back(options);
          options.receivers.back().model = model;
        } else {
          options.error = "there is no model \"" + option->value + "\": " + ModelNames();
        }
        break;
      case kAddress:
        if (std::optional<uint8_t> address = AddressNamed(option->value)) {
          receiver.address = address;
        } else {
          options.error =
              "--address needs a receiver's address in hexadecimal such as 34, 0x34 or 34h "
              "(not 00, E0, F1 nor FA to FF), not \"" +
              option->value + "\"";
        }
        break;
      case kMemories:
        receiver.memories_file = option->value;
        receiver.memories = SimOptions::Memories::kFile;
        break;
      case kBlank:
        receiver.memories = SimOptions::Memories::kBlank;
        break;
      case kChannelsPerBank: {
        int channels = 0;
        count(channels);
        receiver.channels_per_bank = channels;
        break;
      }
      case kNoScanEdges:
        receiver.scan_edges = false;
        break;
      case kLink:
        options.link_path = option->value;
        break;
      case kLog:
        options.log_file = option->value;
        break;
      case kDumpMemories:
        receiver.dump_file = option->value;
        break;
      case kPace:
        line.pace = true;
        break;
      case kBaud:
        count(receiver.receiver_baud);
        if (!options.error && !IsSerialSpeed(receiver.receiver_baud)) {
          options.error =
              "--baud needs a serial line's speed such as 1200, 9600 or 115200, not \"" +
              option->value + "\"";
        }
        break;
      case kDelayMs:
        milliseconds(line.answer_delay);
        break;
      case kNg:
        if (std::optional<NgList> commands = CommandList(option->value)) {
          faults.ng_commands = commands->commands;
          faults.ng_in_memory = commands->in_memory;
          receiver.ng_text = option->value;
        } else {
          options.error = "--ng needs hexadecimal command codes such as 05,06 or 09@42, not \"" +
                          option->value + "\"";
        }
        break;
      case kSilent:
        faults.silence = ReceiverFaults::Silence::kSilent;
        break;
      case kSilentWithEcho:
        faults.silence = ReceiverFaults::Silence::kEchoOnly;
        break;
      case kDropEvery:
        count(faults.drop_every);
        break;
      case kCutEvery:
        count(faults.cut_every);
        break;
      case kStrayEvery:
        count(faults.stray_every);
        break;
      case kBlankReadsZero:
        faults.blank_reads_zero = true;
        break;
      case kHangupAfterFrames:
        count(line.hangup_after_frames);
        break;
      case kHangupAfterEvery:
        count(line.hangup_after_every);
        break;
      case kLoseFrame:
        count(line.lose_frame);
        break;
      case kLoseEvery:
        count(line.lose_every);
        break;
      case kHangupPauseMs:
        milliseconds(line.hangup_pause);
        break;
      case kDeadReturns:
        count(line.dead_returns);
        break;
      case kSilentAfterFrames:
        count(faults.silent_after_frames);
        break;
      case kAckWithoutStore:
        // Read once the receiver's model, and with it its memory numbers, is known.
        receiver.ack_text = option->value;
        break;
      case kTransceiveEvery:
        count(faults.transceive_every);
        break;
      case kOtherDeviceEvery:
        count(faults.other_device_every);
        break;
      case kStrayPosition:
        if (std::optional<ReceiverFaults::StrayPosition> position =
                StrayPositionNamed(option->value)) {
          faults.stray_position = *position;
        } else {
          options.error =
              "--stray-position needs before-echo, before-answer or after-answer, not \"" +
              option->value + "\"";
        }
        break;
      case ReadOption::kMissingValue:
        options.error = option->name + " needs a value";
        break;
      default:
        options.error = "unknown option \"" + option->name + "\"";
    }
  }
  if (!options.error) {
    std::vector<std::string> rest = reader.Rest();
    if (!rest.empty()) options.error = "unknown option \"" + rest.front() + "\"";
  }
  if (!options.error) options.error = FinishReceiverOptions(options);
  return options;
}

std::string SimUsageAfterError() {
  return "usage: chanbox-sim [OPTION]... [--model NAME [RECEIVER OPTION]...]...\n"
         "chanbox-sim --help lists the options.\n";
}

}  // namespace chanbox::sim
