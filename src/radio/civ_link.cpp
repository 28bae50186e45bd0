#include "radio/civ_link.h"

#include <algorithm>

namespace chanbox {

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit

// "340 ms", "1.4 s", "12.0 s".
std::string DurationText(nanoseconds duration) {
  const long long ms = std::chrono::duration_cast<milliseconds>(duration).count();
  if (ms < 1000) return std::to_string(ms) + " ms";
  const long long tenths = (ms + 50) / 100;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " s";
}

}  // namespace

CivLink::CivLink(SerialPort& port, const CivLink& settings)
    : port_(port),
      clock_(settings.clock_),
      radio_address_(settings.radio_address_),
      controller_address_(settings.controller_address_),
      device_(settings.device_),
      baud_rate_(settings.baud_rate_),
      trace_(settings.trace_) {}

void CivLink::Open(int baud_rate) { OpenTraced("open", baud_rate); }

void CivLink::Reopen() { OpenTraced("reopen", baud_rate_); }

void CivLink::OpenTraced(std::string_view what, int baud_rate) {
  if (opened_at_ != 0 && baud_rate != opened_at_) {
    TraceEvent("speed " + std::to_string(baud_rate) + " bit/s (was " + std::to_string(opened_at_) +
               ")");
  }
  baud_rate_ = baud_rate;
  TraceEvent(std::string(what) + " " + device_ + " at " + std::to_string(baud_rate) + " bit/s");
  try {
    port_.Open(device_, baud_rate);
  } catch (const PortError& error) {
    TraceEvent(std::string(what) + " failed: " + error.what());
    throw;
  }
  opened_at_ = baud_rate;
  last_read_at_ = clock_.Now();
  if (trace_ != nullptr) {
    for (const std::string& note : port_.OpenNotes()) TraceEvent("note: " + note);
  }
}

void CivLink::Close() {
  if (port_.IsOpen()) TraceEvent("close " + device_);
  port_.Close();
}

void CivLink::TraceEvent(std::string_view what) {
  if (trace_ != nullptr) trace_->Event(what);
}

void CivLink::Send(const CivFrame& frame) {
  const Bytes bytes = FrameBytes(frame);
  // Traced before writing, so that the error screen shows a frame whose writing failed.
  traces_.message_out = FrameTrace(bytes);
  if (trace_ != nullptr) trace_->Frame(LinkTrace::Role::kSent, bytes);
  port_.Write(bytes);
}

nanoseconds CivLink::ByteTime(int speed_set_elsewhere) const {
  const int speed = port_.SetsSpeed() && baud_rate_ > 0 ? baud_rate_ : speed_set_elsewhere;
  return nanoseconds(1'000'000'000LL * kBitsPerByte / speed);
}

uint8_t CivLink::ReadAnswerByte() {
  const auto left = std::chrono::ceil<milliseconds>(answer_due_ - clock_.Now());
  const bool cut_short = left < kReadTimeout;
  try {
    if (left.count() <= 0) throw PortTimeout("");
    const uint8_t byte = port_.ReadByte(cut_short ? left : kReadTimeout);
    ++bytes_read_;
    ++exchange_bytes_;
    last_read_at_ = clock_.Now();
    answer_due_ += ByteTime(kSlowestLineSpeed);
    return byte;
  } catch (const PortTimeout&) {
    // A silent line keeps the port's own message; this is a line that did bring bytes.
    if (!cut_short) throw;
    throw PortTimeout("No answer from the receiver on " + device_ + " within " +
                      DurationText(clock_.Now() - exchange_began_) + ", though the line brought " +
                      std::to_string(exchange_bytes_) +
                      " bytes meanwhile (noise, or other devices on the bus?)");
  }
}

Bytes CivLink::ReadFrame() {
  Bytes frame;
  while (true) {
    const uint8_t byte = ReadAnswerByte();
    frame.push_back(byte);
    if (byte == kEndOfFrame) return frame;
    // A line that only carries noise would otherwise be read forever.
    if (static_cast<int>(frame.size()) >= kMaxFrameLength) {
      throw PortError("No end of frame within " + std::to_string(kMaxFrameLength) + " bytes from " +
                      device_ + ": noise on the line");
    }
  }
}

bool AnswerData::Fits(std::span<const uint8_t> data) const {
  if (prefixes.empty()) return true;
  return std::any_of(prefixes.begin(), prefixes.end(), [&](const Bytes& prefix) {
    return data.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), data.begin());
  });
}

bool CivLink::Fits(const std::optional<CivFrame>& frame, uint8_t command, AnswerKind kind,
                   const AnswerData& answer) const {
  if (!frame || frame->to != controller_address_ || frame->from != radio_address_) return false;
  switch (kind) {
    case AnswerKind::kAcknowledgement:
      return frame->command == kOk || frame->command == kNg;
    case AnswerKind::kData:
      return frame->command == kNg || (frame->command == command && answer.Fits(frame->data));
    case AnswerKind::kAny:
      return true;
  }
  return false;
}

int CivLink::PassOver(const Bytes& bytes, int passed, bool echo_came) {
  if (trace_ != nullptr) trace_->Frame(LinkTrace::Role::kPassedOver, bytes);
  if (++passed < kMaxPassedOverFrames) return passed;
  throw NoAnswer("The bus to " + device_ + " carried " + std::to_string(passed) +
                     " frames that were not the receiver's " +
                     (echo_came ? "answer" : "echo of chanbox's frame") +
                     " (other devices on the bus?)",
                 echo_came);
}

CivAnswer CivLink::Exchange(uint8_t command, const Bytes& data, AnswerKind kind,
                            AnswerLength expected, const AnswerData& answer) {
  const CivFrame sent{radio_address_, controller_address_, command, data};
  Send(sent);
  // The echo is the frame itself; what follows it is only a hint: other frames on the bus, or
  // an NG, change nothing but how the bytes are read.
  if (expected.shortest > 0) {
    port_.ExpectBytes(static_cast<int>(FrameBytes(sent).size()) + expected.shortest,
                      std::max(expected.usual - expected.shortest, 0));
  } else {
    port_.ExpectBytes(0);
  }
  int passed = 0;
  bool echo_came = false;
  exchange_began_ = clock_.Now();
  exchange_bytes_ = 0;
  answer_due_ = exchange_began_ + kReadTimeout;
  try {
    // The echo: the frame itself, back from the bus.
    while (!echo_came) {
      const Bytes bytes = ReadFrame();
      if (ParseFrame(bytes) == sent) {
        echo_came = true;
        if (trace_ != nullptr) trace_->Frame(LinkTrace::Role::kEcho, bytes);
      } else {
        passed = PassOver(bytes, passed, false);
      }
    }
    while (true) {
      const Bytes bytes = ReadFrame();
      std::optional<CivFrame> frame = ParseFrame(bytes);
      if (!Fits(frame, command, kind, answer)) {
        passed = PassOver(bytes, passed, true);
        continue;
      }
      if (trace_ != nullptr) trace_->Frame(LinkTrace::Role::kAnswer, bytes);
      traces_.message_back = FrameTrace(bytes);
      Verdict verdict = Verdict::kNone;
      if (frame->command == kOk) verdict = Verdict::kOk;
      if (frame->command == kNg) verdict = Verdict::kNg;
      return CivAnswer{verdict, *frame};
    }
  } catch (const PortTimeout& timeout) {
    // The line works when the echo came: then it is the receiver that is silent.
    throw NoAnswer(timeout.what(), echo_came);
  }
}

void CivLink::DiscardInput() {
  if (port_.WaitingCount() <= 0) return;
  // Counted again: what arrived meanwhile goes too, what comes later stays.
  const int waiting = port_.WaitingCount();
  for (int n = 0; n < waiting; ++n) {
    port_.ReadByte(kReadTimeout);
    ++bytes_read_;
  }
  // What waited came since the line was last read (or opened), no faster than its speed; a
  // bus busy at its speed stays well within twice that. Far more comes from something that
  // ignores the speed: another program writing to the line, a server sending without pause.
  const auto now = clock_.Now();
  const auto since = now - last_read_at_;
  last_read_at_ = now;
  const long long could_have_come = kWaitingAllowance + 2 * (since / ByteTime(kFastestLineSpeed));
  if (waiting <= could_have_come) return;
  const std::string speed = port_.SetsSpeed()
                                ? std::to_string(baud_rate_) + " bit/s"
                                : "a CI-V line at " + std::to_string(kFastestLineSpeed) + " bit/s";
  throw PortError("The line from " + device_ + " brings far more bytes than " + speed +
                  " can carry: " + std::to_string(waiting) + " bytes came within " +
                  DurationText(since) +
                  " (another program writing to the line, or a server sending without pause?)");
}

}  // namespace chanbox
