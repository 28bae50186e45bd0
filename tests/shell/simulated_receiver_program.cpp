#include "shell/simulated_receiver_program.h"

#include <utility>

#include "channels/transfers.h"

namespace chanbox::testing {

SimulatedReceiverProgram::SimulatedReceiverProgram() {
  state.receiver.SetDevice("/dev/ttySIM");
  state.receiver.Open(state.settings.baud_rate);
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
  Receiver::ObserverScope observing(state.receiver, screens);
  TransferOutcome outcome = RetrieveChannels(state.receiver, state.buffer, first, last);
  if (outcome.aborted()) ShowAbortedTransfer(state, outcome);
  return outcome;
}

TransferOutcome SimulatedReceiverProgram::Write(int first, int last,
                                                std::function<void(int)> after_channel) {
  const WritePlan plan = PlanWrite(state.buffer, state.receiver.model());
  if (!WriteConfirmed(state, plan)) {
    TransferRecord declined(TransferOutcome::Direction::kWrite, first, last);
    declined.StoppedByOperator();
    return declined.outcome();
  }
  HookedScreens screens(state, std::move(after_channel));
  Receiver::ObserverScope observing(state.receiver, screens);
  TransferOutcome outcome = WriteChannels(state.receiver, state.buffer, plan, first, last);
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
