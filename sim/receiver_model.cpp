#include "receiver_model.h"

#include <stdexcept>
#include <string>

namespace chanbox::sim {
namespace {

constexpr uint8_t kPreamble = 0xFE;
constexpr uint8_t kEndOfFrame = 0xFD;
constexpr uint8_t kOk = 0xFB;
constexpr uint8_t kNg = 0xFA;
constexpr uint8_t kBroadcastAddress = 0x00;
constexpr uint8_t kBlankData = 0xFF;
// The transceive frame a receiver sends when its frequency changes at the front panel.
constexpr uint8_t kTransceiveFrequency = 0x00;
constexpr int kFrequencyBytes = 5;

// The commands the receiver knows.
constexpr uint8_t kReadFrequency = 0x03;
constexpr uint8_t kReadMode = 0x04;
constexpr uint8_t kSetFrequency = 0x05;
constexpr uint8_t kSetMode = 0x06;
constexpr uint8_t kSelectMemory = 0x08;
constexpr uint8_t kMemoryWrite = 0x09;
constexpr uint8_t kMemoryClear = 0x0B;
constexpr uint8_t kScan = 0x0E;

bool IsPackedBcd(uint8_t byte) { return (byte >> 4) <= 9 && (byte & 0x0F) <= 9; }
int BcdValue(uint8_t byte) { return (byte >> 4) * 10 + (byte & 0x0F); }

bool Applies(int every, long count) { return every > 0 && count % every == 0; }

// Ten decimal digits of hertz, two to a byte, least significant byte first.
Bytes BcdOf(Hertz hertz) {
  Bytes data;
  for (int n = 0; n < kFrequencyBytes; ++n) {
    int low = static_cast<int>(hertz % 10);
    hertz /= 10;
    int high = static_cast<int>(hertz % 10);
    hertz /= 10;
    data.push_back(static_cast<uint8_t>(high << 4 | low));
  }
  return data;
}

}  // namespace

Bytes ModeDataOf(ModeCode mode) {
  switch (mode) {
    case kModeAm:
      return {0x02};
    case kModeFm:
      return {0x05};
    case kModeFmn:
      return {0x05, 0x02};
    case kModeSsb:
      return {0x05, 0x00};
    default:
      return {};
  }
}

ModeCode ModeCodeOf(const Bytes& mode_data) {
  for (ModeCode mode = kModeAm; mode <= kModeSsb; ++mode) {
    if (ModeDataOf(mode) == mode_data) return mode;
  }
  return kModeNone;
}

bool IsKnownModeData(std::span<const uint8_t> data) {
  return ModeCodeOf(Bytes(data.begin(), data.end())) != kModeNone;
}

ReceiverModel::ReceiverModel() : memories_(kMemoryCount) {}

Memory& ReceiverModel::memory(int n) {
  if (n < 1 || n > kMemoryCount) throw std::out_of_range("memory " + std::to_string(n));
  return memories_[n - 1];
}

const Memory& ReceiverModel::memory(int n) const {
  return const_cast<ReceiverModel*>(this)->memory(n);
}

void ReceiverModel::SetMemory(int n, Hertz frequency, ModeCode mode) {
  memory(n) = Memory{false, frequency, ModeDataOf(mode)};
}

void ReceiverModel::ClearMemory(int n) { memory(n) = Memory{}; }

Bytes ReceiverModel::Receive(std::span<const uint8_t> bytes) {
  Bytes out;
  for (const BusOutput& part : ReceiveParts(bytes)) {
    out.insert(out.end(), part.bytes.begin(), part.bytes.end());
  }
  return out;
}

std::vector<BusOutput> ReceiverModel::ReceiveParts(std::span<const uint8_t> bytes) {
  using Position = ReceiverFaults::StrayPosition;
  std::vector<BusOutput> out;
  auto put_stray = [&](std::vector<Bytes> frames) {
    for (Bytes& frame : frames) out.push_back({BusOutput::Kind::kStrayFrame, std::move(frame)});
  };
  for (uint8_t byte : bytes) {
    partial_frame_.push_back(byte);
    if (byte != kEndOfFrame) continue;
    Bytes frame = std::move(partial_frame_);
    partial_frame_.clear();
    frames_received.push_back(frame);
    const long number = static_cast<long>(frames_received.size());
    const bool switched_off = faults.silent_after_frames > 0 && number > faults.silent_after_frames;
    const bool powered = faults.silence != ReceiverFaults::Silence::kSilent && !switched_off;
    const bool listening = powered && faults.silence != ReceiverFaults::Silence::kEchoOnly;
    // Another device may take the bus just before the controller's frame goes out; a
    // transceive broadcast made then carries the frequency from before the frame.
    if (faults.stray_position == Position::kBeforeEcho) {
      put_stray(StrayFramesAfter(number, listening));
    }
    // The bus is one line: the controller hears its own bytes back, whatever they are.
    if (powered) out.push_back({BusOutput::Kind::kEcho, frame});
    Bytes answer = listening ? Answer(frame) : Bytes{};
    if (!answer.empty()) answer = ApplyAnswerFaults(std::move(answer));
    if (faults.stray_position == Position::kBeforeAnswer) {
      put_stray(StrayFramesAfter(number, listening));
    }
    if (!answer.empty()) out.push_back({BusOutput::Kind::kAnswer, std::move(answer)});
    if (faults.stray_position == Position::kAfterAnswer) {
      put_stray(StrayFramesAfter(number, listening));
    }
  }
  return out;
}

std::vector<Bytes> ReceiverModel::StrayFramesAfter(long frame, bool listening) {
  std::vector<Bytes> frames;
  if (listening && Applies(faults.transceive_every, frame)) {
    // The frequency it is tuned to, also while a blank memory is selected: the dial tunes.
    Bytes broadcast = {kPreamble, kPreamble, kBroadcastAddress, kReceiverAddress,
                       kTransceiveFrequency};
    const Bytes data = BcdOf(frequency_hz_);
    broadcast.insert(broadcast.end(), data.begin(), data.end());
    broadcast.push_back(kEndOfFrame);
    frames.push_back(std::move(broadcast));
  }
  if (Applies(faults.other_device_every, frame)) {
    for (Bytes& other : NextOtherDeviceExchange(listening)) frames.push_back(std::move(other));
  }
  return frames;
}

std::vector<Bytes> ReceiverModel::NextOtherDeviceExchange(bool listening) {
  const Bytes other_frequency(std::begin(kOtherRadioFrequency), std::end(kOtherRadioFrequency));
  auto frame = [](uint8_t to, uint8_t from, uint8_t command, const Bytes& data) {
    Bytes bytes = {kPreamble, kPreamble, to, from, command};
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(kEndOfFrame);
    return bytes;
  };
  switch (other_device_turns_++ % kOtherDeviceExchanges) {
    case 0:
      return {frame(kOtherRadioAddress, kOtherControllerAddress, kReadFrequency, {}),
              frame(kOtherControllerAddress, kOtherRadioAddress, kReadFrequency, other_frequency)};
    case 1:
      return {frame(kBroadcastAddress, kOtherRadioAddress, kTransceiveFrequency, other_frequency)};
    default: {
      std::vector<Bytes> exchange = {
          frame(kReceiverAddress, kOtherControllerAddress, kReadFrequency, {})};
      if (listening) {
        exchange.push_back(
            frame(kOtherControllerAddress, kReceiverAddress, kReadFrequency, FrequencyData()));
      }
      return exchange;
    }
  }
}

Bytes ReceiverModel::Answer(const Bytes& frame) {
  // Noise before the preamble is ignored, and so are repeated preamble bytes.
  size_t at = 0;
  while (at < frame.size() && frame[at] != kPreamble) ++at;
  if (at + 1 >= frame.size() || frame[at + 1] != kPreamble) return {};
  while (at + 1 < frame.size() && frame[at + 1] == kPreamble) ++at;
  ++at;  // now at the destination address
  // destination, source, command, FD at least
  if (frame.size() - at < 4) return {};
  const uint8_t destination = frame[at];
  const uint8_t controller = frame[at + 1];
  const uint8_t command = frame[at + 2];
  // Only frames addressed to this receiver: not another radio's, and not a broadcast, which
  // no radio answers (every radio on the bus would answer at once).
  if (destination != kReceiverAddress) return {};
  if (controller == kReceiverAddress) return {};
  std::span<const uint8_t> data(frame.begin() + at + 3, frame.end() - 1);
  if (faults.ng_commands.contains(command) || RefusedHere(command, data)) {
    return {kPreamble, kPreamble, controller, kReceiverAddress, kNg, kEndOfFrame};
  }
  return AnswerCommand(command, data, controller);
}

Bytes ReceiverModel::AnswerCommand(uint8_t command, std::span<const uint8_t> data,
                                   uint8_t controller) {
  Bytes answer = {kPreamble, kPreamble, controller, kReceiverAddress};
  auto verdict = [&](bool ok) {
    answer.push_back(ok ? kOk : kNg);
    answer.push_back(kEndOfFrame);
    return answer;
  };
  switch (command) {
    case kReadFrequency:
    case kReadMode: {
      if (!data.empty()) return verdict(false);
      answer.push_back(command);
      Bytes values = command == kReadFrequency ? FrequencyData()
                     : current_blank_          ? Bytes{kBlankData}
                                               : mode_data_;
      answer.insert(answer.end(), values.begin(), values.end());
      answer.push_back(kEndOfFrame);
      return answer;
    }
    case kSetFrequency:
      return verdict(SetFrequency(data));
    case kSetMode:
      return verdict(SetMode(data));
    case kSelectMemory:
      return verdict(SelectMemory(data));
    case kMemoryWrite:
      if (!data.empty() || selected_memory_ == 0 || current_blank_) return verdict(false);
      if (!faults.ack_without_store.contains(selected_memory_)) {
        memory(selected_memory_) = Memory{false, frequency_hz_, mode_data_};
      }
      return verdict(true);
    case kMemoryClear:
      if (!data.empty() || selected_memory_ == 0) return verdict(false);
      ClearMemory(selected_memory_);
      current_blank_ = true;
      return verdict(true);
    case kScan:
      return verdict(data.size() == 1);
    default:
      return verdict(false);
  }
}

bool ReceiverModel::RefusedHere(uint8_t command, std::span<const uint8_t> data) const {
  if (faults.ng_in_memory.empty()) return false;
  int memory = selected_memory_;
  if (command == kSelectMemory) {
    memory = 0;
    for (uint8_t byte : data) memory = memory * 100 + BcdValue(byte);
  }
  return faults.ng_in_memory.contains({command, memory});
}

Bytes ReceiverModel::ApplyAnswerFaults(Bytes answer) {
  ++answers_;
  if (Applies(faults.drop_every, answers_)) return {};
  if (Applies(faults.cut_every, answers_)) answer.resize(answer.size() / 2);
  if (Applies(faults.stray_every, answers_)) {
    answer.insert(answer.begin(), faults.stray_bytes.begin(), faults.stray_bytes.end());
  }
  return answer;
}

Bytes ReceiverModel::FrequencyData() const {
  if (current_blank_) {
    return faults.blank_reads_zero ? Bytes(kFrequencyBytes, 0x00) : Bytes{kBlankData};
  }
  return BcdOf(frequency_hz_);
}

bool ReceiverModel::SelectMemory(std::span<const uint8_t> data) {
  if (data.empty()) {
    // Memory mode without a number: back to the memory selected last, if any.
    return true;
  }
  // One BCD byte, or two as some controllers send for numbers of more than two digits.
  if (data.size() > 2) return false;
  int number = 0;
  for (uint8_t byte : data) {
    if (!IsPackedBcd(byte)) return false;
    number = number * 100 + BcdValue(byte);
  }
  if (number < 1 || number > kMemoryCount) return false;
  selected_memory_ = number;
  const Memory& selected = memory(number);
  current_blank_ = selected.blank;
  if (!selected.blank) {
    frequency_hz_ = selected.frequency_hz;
    mode_data_ = selected.mode_data;
  }
  return true;
}

bool ReceiverModel::SetFrequency(std::span<const uint8_t> data) {
  if (data.size() != kFrequencyBytes) return false;
  Hertz hertz = 0;
  for (size_t n = data.size(); n-- > 0;) {
    if (!IsPackedBcd(data[n])) return false;
    hertz = hertz * 100 + BcdValue(data[n]);
  }
  if (hertz < kLowestTunable || hertz > kHighestTunable) return false;
  frequency_hz_ = hertz;
  current_blank_ = false;
  return true;
}

bool ReceiverModel::SetMode(std::span<const uint8_t> data) {
  if (!IsKnownModeData(data)) return false;
  mode_data_.assign(data.begin(), data.end());
  return true;
}

}  // namespace chanbox::sim
