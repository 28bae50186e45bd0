// The receive path of the Linux serial port: a small buffer filled by one read() of whatever
// the driver holds, so that a frame costs a few system calls instead of several per byte.

#include <errno.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

#include "platform/posix_serial_port.h"

namespace chanbox {
namespace {

using std::chrono::steady_clock;

constexpr int kBitsPerByte = 10;  // start bit, 8 data bits, stop bit
// Fewer bytes expected than this are read as they come: waiting for them saves no call.
constexpr int kFewestWorthGathering = 3;

}  // namespace

void PosixSerialPort::SleepUntil(steady_clock::time_point wake) const {
  // poll() for no event but those it always reports: a hang-up ends the sleep at once, and the
  // read after it hands out what came before the hang-up, then the hang-up. A signal that ends
  // the sleep early only leaves fewer bytes for that read.
  const auto left = std::max(std::chrono::nanoseconds(0), wake - steady_clock::now());
  timespec duration{};
  duration.tv_sec = static_cast<time_t>(left.count() / 1'000'000'000);
  duration.tv_nsec = static_cast<long>(left.count() % 1'000'000'000);
  pollfd hang_up{fd_, 0, 0};
  ppoll(&hang_up, 1, &duration, nullptr);
}

void PosixSerialPort::StartReceiving(int baud_rate) {
  StopReceiving();
  byte_time_ = std::chrono::nanoseconds(1'000'000'000LL * kBitsPerByte / baud_rate);
  line_pace_ = LinePace::kUnknown;
}

void PosixSerialPort::StopReceiving() {
  received_.Clear();
  EndHint();
  failure_after_received_.reset();
}

void PosixSerialPort::ExpectBytes(int count, int likely_more) {
  EndHint();
  if (count <= 0) return;
  expected_bytes_ = count;
  likely_more_ = std::max(likely_more, 0);
  expected_since_ = steady_clock::now();
}

void PosixSerialPort::EndHint() {
  expected_bytes_ = 0;
  likely_more_ = 0;
  expected_since_.reset();
}

uint8_t PosixSerialPort::ReadByte(std::chrono::milliseconds timeout) {
  if (fd_ < 0) FailNotOpen("read from");
  if (received_.empty()) FillReceiveBuffer(timeout);
  last_read_timed_out_ = false;
  if (expected_bytes_ > 0 && --expected_bytes_ == 0 && likely_more_ > 0) {
    // Should the caller read on, the answer has its longer form: the rest of it follows this
    // byte, which has just come.
    expected_bytes_ = std::exchange(likely_more_, 0);
    if (received_.size() == 1) expected_since_ = steady_clock::now();
  }
  return received_.Take();
}

int PosixSerialPort::WaitingCount() {
  if (fd_ < 0) return 0;
  int waiting = 0;
  if (ioctl(fd_, FIONREAD, &waiting) < 0) {
    if (errno == EIO) FailHungUp();
    Fail("Cannot read from", errno);
  }
  return static_cast<int>(received_.size()) + waiting;
}

void PosixSerialPort::FillReceiveBuffer(std::chrono::milliseconds timeout) {
  const auto deadline = steady_clock::now() + timeout;
  const std::optional<steady_clock::time_point> since = std::exchange(expected_since_, {});
  if (since && line_pace_ == LinePace::kWire) AwaitExpected(*since, deadline);
  while (received_.empty()) {
    if (failure_after_received_) {
      const PendingFailure failure = std::move(*failure_after_received_);
      failure_after_received_.reset();
      EndHint();
      if (failure.hang_up) throw PortHangUp(failure.what);
      throw PortError(failure.what);
    }
    WaitUntilReadable(deadline, timeout);
    ReadWaiting();
  }
  if (since && line_pace_ == LinePace::kUnknown) JudgeLinePace(*since);
  if (line_pace_ == LinePace::kWire) GatherExpected(deadline);
}

void PosixSerialPort::JudgeLinePace(steady_clock::time_point since) {
  if (expected_bytes_ < kFewestWorthGathering || byte_time_.count() <= 0) return;
  // No wire carries more than one byte in 10 bit times, and what a frame brings back cannot
  // start before the frame was written. More bytes than that (one allowed for the moment in
  // hand) come from a line that ignores its speed, a pseudo-terminal or a network port, where
  // the time bytes could take says nothing about when they come.
  const long could_have_come = (steady_clock::now() - since) / byte_time_ + 1;
  line_pace_ =
      static_cast<long>(received_.size()) > could_have_come ? LinePace::kFaster : LinePace::kWire;
}

void PosixSerialPort::WaitUntilReadable(steady_clock::time_point deadline,
                                        std::chrono::milliseconds timeout) {
  while (true) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - steady_clock::now());
    pollfd wait{fd_, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(std::max<int64_t>(left.count(), 0)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      Fail("Cannot read from", errno);
    }
    if (ready > 0) {
      if (wait.revents & POLLNVAL) FailHungUp();
      // Hung up with bytes still to hand out: the read takes them first.
      if (!(wait.revents & POLLIN) && (wait.revents & (POLLHUP | POLLERR))) FailHungUp();
      return;
    }
    if (steady_clock::now() >= deadline) {
      last_read_timed_out_ = true;
      EndHint();
      throw PortTimeout("No answer from the receiver on " + device_ + " within " +
                        DurationText(timeout));
    }
  }
}

void PosixSerialPort::ReadWaiting() {
  if (received_.FreeCount() == 0) return;
  const ssize_t got = read(fd_, received_.FreeSpace(), received_.FreeCount());
  if (got > 0) {
    received_.Added(static_cast<size_t>(got));
    // The driver counts a damaged byte before the byte can be read, so counters that did not
    // move since the last read vouch for every byte of this one.
    if (counts_at_read_) {
      std::optional<ErrorCounts> now = ReadErrorCounts();
      if (now && !(*now == *counts_at_read_)) {
        counts_at_read_ = now;
        received_.DropLast(static_cast<size_t>(got));
        failure_after_received_ =
            PendingFailure{false, "Line error on " + device_ +
                                      " (overrun, parity, framing or break): bytes were lost"};
      }
    }
    return;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return;
  if (got == 0 || errno == EIO) {
    failure_after_received_ = PendingFailure{true, device_ + " hung up"};
  } else {
    failure_after_received_ =
        PendingFailure{false, "Cannot read from " + device_ + ": " + ErrnoText(errno)};
  }
}

void PosixSerialPort::AwaitExpected(steady_clock::time_point since,
                                    steady_clock::time_point deadline) {
  if (failure_after_received_ || expected_bytes_ < kFewestWorthGathering) return;
  // From `since` on the bytes expected come one by one (the frame was written then, or the
  // byte before them had just come), none before its 10 bit times. Waking half a byte before
  // the last one can have come leaves room for the time the bytes take to reach the port, and
  // leaves that last one, the end of the answer the caller waits for, to poll().
  const auto wake = since + byte_time_ * expected_bytes_ - byte_time_ / 2;
  if (wake <= steady_clock::now()) return;  // they have had their time: read as they are
  SleepUntil(std::min(wake, deadline));
  ReadWaiting();
}

void PosixSerialPort::GatherExpected(steady_clock::time_point deadline) {
  const int still_due = expected_bytes_ - static_cast<int>(received_.size());
  if (still_due < kFewestWorthGathering || failure_after_received_) return;
  // The bytes follow one another 10 bit times apart, the last of those read now came no
  // later than now, so all but the last of the bytes due have come after (still_due - 1) byte
  // times. The last one, the end of the frame the caller waits for, is left to poll(), which
  // meets it the moment it comes.
  const auto wake = steady_clock::now() + byte_time_ * (still_due - 1);
  SleepUntil(std::min(wake, deadline));
  ReadWaiting();
}

}  // namespace chanbox
