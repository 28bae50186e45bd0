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
  link.Send(command, data);
  ReadReply();  // the frame's own echo on the bus
  return ReadReply() != Verdict::kNg;
}

bool TransferExchange::Select(int channel) { return Acknowledged(kSelectMemory, {kBcd[channel]}); }

std::optional<float> TransferExchange::ReadFrequency() {
  link.Send(kReadFrequency, {});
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
  link.Send(kReadMode, {});
  ReadReply();  // the echo
  const Bytes frame = link.ReadFrame();
  std::optional<ModeCode> mode = DecodeModeAnswer(frame, AnswerContextOf(link));
  if (!mode) {
    link.TraceBack(frame);
    observer.Refused(link.traces());
  }
  return mode;
}

}  // namespace chanbox
