#include "radio/civ_link.h"

#include <algorithm>

namespace chanbox {
namespace {

std::string Trace(const Bytes& frame) {
  std::string trace;
  for (uint8_t byte : frame) trace += " " + HexByte(byte);
  return trace;
}

}  // namespace

BcdTable MakeBcdTable() {
  BcdTable table{};
  for (int n = 0; n < 100; ++n) table[n] = static_cast<uint8_t>((n / 10) * 16 + n % 10);
  return table;
}

CivLink::CivLink(SerialPort& port, const CivLink& settings)
    : port_(port),
      radio_address_(settings.radio_address_),
      controller_address_(settings.controller_address_),
      frame_header_(settings.frame_header_),
      device_(settings.device_),
      baud_rate_(settings.baud_rate_) {}

void CivLink::SetAddresses(uint8_t radio, uint8_t controller) {
  radio_address_ = radio;
  controller_address_ = controller;
  frame_header_ = {kPreamble, kPreamble, radio, controller};
}

void CivLink::Open(int baud_rate) {
  baud_rate_ = baud_rate;
  port_.Open(device_, baud_rate);
}

void CivLink::Send(uint8_t command, const Bytes& data, AnswerLength answer) {
  Bytes frame = frame_header_;
  frame.push_back(command);
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(kEndOfFrame);
  // Traced before writing, so that the error screen shows a frame whose writing failed.
  traces_.message_out = Trace(frame);
  port_.Write(frame);
  if (answer.shortest > 0) {
    port_.ExpectBytes(static_cast<int>(frame.size()) + answer.shortest,
                      std::max(answer.usual - answer.shortest, 0));
  } else {
    port_.ExpectBytes(0);
  }
}

Bytes CivLink::ReadFrame() {
  Bytes frame;
  while (true) {
    const uint8_t byte = ReadByte();
    frame.push_back(byte);
    if (byte == kEndOfFrame) return frame;
    // A line that only carries noise would otherwise be read forever.
    if (static_cast<int>(frame.size()) >= kMaxFrameLength) {
      throw PortError("No end of frame within " + std::to_string(kMaxFrameLength) + " bytes from " +
                      device_ + ": noise on the line");
    }
  }
}

Verdict CivLink::ReadReply() {
  traces_.message_back.clear();
  const Bytes frame = ReadFrame();
  TraceBack(frame);
  return JudgeReply(frame);
}

void CivLink::TraceBack(const Bytes& frame) { traces_.message_back = Trace(frame); }

void CivLink::DiscardInput() {
  if (port_.WaitingCount() <= 0) return;
  // Counted again: what arrived meanwhile goes too, what comes later stays.
  const int waiting = port_.WaitingCount();
  for (int n = 0; n < waiting; ++n) ReadByte();
}

}  // namespace chanbox
