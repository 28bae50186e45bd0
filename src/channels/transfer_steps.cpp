#include "channels/transfer_steps.h"

namespace chanbox {
namespace {

const BcdTable kBcd = MakeBcdTable();

}  // namespace

Verdict TransferExchange::ReadReply() {
  const Verdict verdict = link.ReadReply();
  if (verdict == Verdict::kNg) observer.Refused(link.traces());
  return verdict;
}

bool TransferExchange::Acknowledged(uint8_t command, const Bytes& data) {
  link.Send(command, data, kAcknowledgementLength);
  ReadReply();  // the frame's own echo on the bus
  return ReadReply() != Verdict::kNg;
}

bool TransferExchange::Select(int channel) { return Acknowledged(kSelectMemory, {kBcd[channel]}); }

std::optional<float> TransferExchange::ReadFrequency() {
  link.Send(kReadFrequency, {}, kFrequencyAnswerLength);
  ReadReply();  // the echo
  const Bytes frame = link.ReadFrame();
  std::optional<float> frequency = DecodeFrequencyAnswer(frame, AnswerContextOf(link));
  if (!frequency) {
    link.TraceBack(frame);
    observer.Refused(link.traces());
  }
  return frequency;
}

std::optional<ModeCode> TransferExchange::ReadMode() {
  link.Send(kReadMode, {}, kModeAnswerLength);
  ReadReply();  // the echo
  const Bytes frame = link.ReadFrame();
  std::optional<ModeCode> mode = DecodeModeAnswer(frame, AnswerContextOf(link));
  if (!mode) {
    link.TraceBack(frame);
    observer.Refused(link.traces());
  }
  return mode;
}

TransferOutcome RunChannels(
    TransferLine line, TransferOutcome::Direction direction, int first, int last,
    const std::function<ChannelFate(TransferLink& link, int channel)>& do_channel) {
  line.observer.TransferStarted(direction);
  TransferOutcome outcome(direction, first, last);
  TransferLink link(line.link, line.clock, line.observer);
  int ch = first;
  try {
    link.Run([&] { line.link.DiscardInput(); });
    for (; ch <= last; ++ch) {
      if (line.observer.StopRequested()) {
        outcome.stopped_by_operator = true;
        break;
      }
      outcome.Set(ch, do_channel(link, ch));
    }
  } catch (const TransferAborted& aborted) {
    outcome.EndAt(ch, aborted.what(), aborted.receiver_silent);
  }
  outcome.recoveries = link.recoveries();
  return outcome;
}

}  // namespace chanbox
