#include "shell/simulated_receiver_program.h"

#include <utility>

#include "channels/transfers.h"

namespace chanbox::testing {

SimulatedReceiverProgram::SimulatedReceiverProgram() {
  state.link.SetDevice("/dev/ttySIM");
  state.link.Open(state.settings.baud_rate);
  screen.SetColors(7, 1);
  screen.Clear();
}

namespace {

class HookedScreens : public TransferScreens {
 public:
  HookedScreens(ProgramState& state, std::function<void(int)> after_channel)
      : TransferScreens(state), after_channel_(std::move(after_channel)) {}
  void ChannelFinished(int channel, Frequency frequency) override {
    TransferScreens::ChannelFinished(channel, frequency);
    if (after_channel_) after_channel_(channel);
  }

 private:
  std::function<void(int)> after_channel_;
};

}  // namespace

TransferOutcome SimulatedReceiverProgram::Retrieve(int first, int last,
                                                   std::function<void(int)> after_channel) {
  HookedScreens screens(state, std::move(after_channel));
  TransferOutcome outcome =
      RetrieveChannels({state.link, state.io.clock, screens}, state.buffer, first, last);
  if (outcome.aborted()) ShowAbortedTransfer(state, outcome);
  return outcome;
}

TransferOutcome SimulatedReceiverProgram::Write(int first, int last,
                                                std::function<void(int)> after_channel) {
  if (!WriteConfirmed(state)) {
    TransferOutcome outcome(TransferOutcome::Direction::kWrite, first, last);
    outcome.stopped_by_operator = true;
    return outcome;
  }
  HookedScreens screens(state, std::move(after_channel));
  TransferOutcome outcome =
      WriteChannels({state.link, state.io.clock, screens}, state.buffer, first, last);
  if (outcome.aborted()) ShowAbortedTransfer(state, outcome);
  return outcome;
}

Bytes SimulatedReceiverProgram::Frame(std::initializer_list<uint8_t> command_and_data) {
  Bytes frame = {0xFE, 0xFE, 0x08, 0xF1};
  for (uint8_t byte : command_and_data) frame.push_back(byte);  // insert() trips a GCC 12 warning
  frame.push_back(0xFD);
  return frame;
}

}  // namespace chanbox::testing
