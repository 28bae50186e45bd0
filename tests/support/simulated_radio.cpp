#include "support/simulated_radio.h"

namespace chanbox::testing {

void RecordingObserver::TransferStarted(TransferDirection direction) {
  events.push_back(direction == TransferDirection::kRead ? "read" : "write");
}

void RecordingObserver::ChannelStarting(int channel, Frequency frequency) {
  events.push_back("starting " + std::to_string(channel) + " " + frequency.MHzText(4));
}

void RecordingObserver::ChannelFinished(int channel, Frequency frequency) {
  events.push_back("finished " + std::to_string(channel) + " " + frequency.MHzText(4));
}

void RecordingObserver::Refused(const FrameTraces& traces) {
  events.push_back("refused" + traces.message_out + " /" + traces.message_back);
}

void RecordingObserver::RecoveryStarted(uint16_t status_word) {
  events.push_back("recovery " + std::to_string(status_word));
}

SimulatedRadio::SimulatedRadio() {
  receiver.SetDevice("/dev/ttyUSB0");
  receiver.Open(9600);
}

Bytes SimulatedRadio::Frame(std::initializer_list<uint8_t> command_and_data) {
  // Built byte by byte: GCC 12 warns falsely (-Warray-bounds) about a range inserted here.
  Bytes frame = {0xFE, 0xFE, 0x08, 0xF1};
  frame.reserve(frame.size() + command_and_data.size() + 1);
  for (uint8_t byte : command_and_data) frame.push_back(byte);
  frame.push_back(0xFD);
  return frame;
}

}  // namespace chanbox::testing
