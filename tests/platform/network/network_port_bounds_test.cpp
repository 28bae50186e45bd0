// The network port against servers that send without pause, each in a child process under a
// memory limit: what is held stays bounded, the link calls a flood of data a flood, and a flood
// of telnet commands or a subnegotiation without end is a read error that names it. And the
// hint of bytes expected, which lets them gather, hands out the bytes as they came.

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include "platform/network/fake_network_server.h"
#include "platform/network/network_port.h"
#include "radio/civ_link.h"
#include "support/child_process.h"
#include "support/fakes.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CHANBOX_TESTS_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define CHANBOX_TESTS_UNDER_ASAN 1
#endif

namespace chanbox {
namespace {

using std::chrono::milliseconds;
using testing::FakeNetworkServer;
using testing::ServerSide;

#ifdef CHANBOX_TESTS_UNDER_ASAN
// The sanitizer keeps freed memory aside for a while: far more room, still far less than a
// flood kept whole takes within seconds.
constexpr size_t kRoom = size_t{1} << 30;
#else
constexpr size_t kRoom = size_t{64} << 20;
#endif

// The message of the PortError that `action` throws; empty when it throws none.
template <typename Action>
std::string FailureOf(Action action) {
  try {
    action();
  } catch (const PortError& error) {
    return error.what();
  }
  return "";
}

// In the child: 0 when `message` holds `part`, else 1, with both said.
int Holds(const std::string& message, const std::string& part) {
  if (message.find(part) != std::string::npos) return 0;
  std::fprintf(stderr, "expected \"%s\" in \"%s\"\n", part.c_str(), message.c_str());
  return 1;
}

TEST(NetworkPortFlood, AServerThatSendsWithoutPauseIsBoundedAndToldOf) {
  struct Case {
    const char* what;
    const char* scheme;
    Bytes chunk;          // streamed once the line is set up
    bool data;            // the chunk is the line's data
    const char* message;  // of the link's throwing away (data) or of the read (no data)
  };
  Bytes nops;
  for (int n = 0; n < 512; ++n) nops.insert(nops.end(), {telnet::kIac, 241});  // NOP
  const Bytes subnegotiation_start = {telnet::kIac, telnet::kSb, telnet::kComPort};
  const Case cases[] = {
      {"raw TCP data", "tcp", Bytes(4096, 0x00), true,
       "brings far more bytes than a CI-V line at 115200 bit/s can carry"},
      {"RFC 2217 data", "rfc2217", Bytes(4096, 0x55), true,
       "brings far more bytes than 9600 bit/s can carry"},
      {"telnet commands", "rfc2217", nops, false, "of telnet commands and no data"},
      {"a subnegotiation without end", "rfc2217", Bytes(4096, 0x55), false,
       "the server sends a telnet subnegotiation without end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool endless_subnegotiation = std::string(c.what) == "a subnegotiation without end";
    // The server's thread starts in the child: a fork while another thread holds the
    // allocator's lock leaves the child waiting for it for ever.
    const int outcome = testing::RunWithMemoryLimit(kRoom, [&] {
      FakeNetworkServer server([&](ServerSide& side, int) {
        if (std::string(c.scheme) == "rfc2217") side.AnswerComPortSetup();
        if (endless_subnegotiation) side.Send(subnegotiation_start);
        side.Stream(c.chunk);
      });
      const std::string address = server.Address(c.scheme);
      NetworkPort port;
      port.Open(address, 9600);
      if (!c.data) return Holds(FailureOf([&] { port.ReadByte(milliseconds(5000)); }), c.message);
      // What is held stays bounded however long the server goes on.
      if (!testing::WaitFor([&] { return port.WaitingCount() > 0; })) return 2;
      for (int n = 0; n < 100; ++n) {
        const size_t held = static_cast<size_t>(port.WaitingCount());
        if (held > NetworkPort::kMostHeld + 4096) {
          std::fprintf(stderr, "%zu bytes held\n", held);
          return 3;
        }
      }
      testing::FakeClock clock;
      CivLink link(port, clock, 0x08, 0xF1);
      link.SetDevice(address);
      link.Open(9600);
      // The open may connect afresh: wait until more has come again than any line may leave
      // waiting, so that what is thrown away is the flood, however slowly this machine runs.
      if (!testing::WaitFor([&] { return port.WaitingCount() > kWaitingAllowance; })) return 4;
      return Holds(FailureOf([&] { link.DiscardInput(); }), "The line from " + address + " ");
    });
    EXPECT_EQ(outcome, 0) << "-1: it ran out of memory";
  }
}

// During the open, a subnegotiation without end is named as such when the bytes reach the
// bound, wherever the reads cut them: here they stop just at it, the three bytes that began it
// counted in what came but not in the subnegotiation.
TEST(NetworkPortFlood, ASubnegotiationWithoutEndIsNamedAtTheBoundOfTheOpen) {
  FakeNetworkServer server([&](ServerSide& side, int) {
    side.Send({telnet::kIac, telnet::kSb, telnet::kComPort});
    side.Send(Bytes(NetworkPort::kMostWithoutData, 0x55));
    side.ClientClosed();
  });
  NetworkPort port;
  const std::string message = FailureOf([&] { port.Open(server.Address("rfc2217"), 9600); });
  EXPECT_NE(message.find("the server sends a telnet subnegotiation without end"), std::string::npos)
      << message;
}

Bytes Joined(const Bytes& first, const Bytes& second) {
  Bytes both = first;
  both.insert(both.end(), second.begin(), second.end());
  return both;
}

// A hint only lets bytes gather: the bytes handed out, and their order, stay as without it.
TEST(NetworkPortExpectedBytes, AreHandedOutAsTheyComeWhetherMoreOrFewerCome) {
  const Bytes echo = {0xFE, 0xFE, 0x08, 0xF1, 0x03, 0xFD};
  const Bytes answer = {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x50, 0x52, 0x44, 0x01, 0xFD};
  const Bytes ng = {0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD};
  const Bytes expected = Joined(echo, answer);
  // Read as they come while the line's pace is not known, then gathered; the third answer is
  // an NG, shorter than expected, and is handed out whole.
  const std::vector<Bytes> exchanges = {expected, expected, Joined(echo, ng), expected};
  for (const char* scheme : {"rfc2217", "tcp"}) {
    SCOPED_TRACE(scheme);
    FakeNetworkServer server([&](ServerSide& side, int) {
      if (std::string(scheme) == "rfc2217") side.AnswerComPortSetup();
      for (const Bytes& bytes : exchanges) {
        side.ReadCount(1);
        // A byte each 2 ms, slower than the line's 9600 bit/s, as a server in front of a wire.
        for (uint8_t byte : bytes) {
          side.Send({byte});
          std::this_thread::sleep_for(milliseconds(2));
        }
      }
      side.ClientClosed();
    });
    NetworkPort port;
    port.Open(server.Address(scheme), 9600);
    for (const Bytes& bytes : exchanges) {
      port.Write(Bytes{0x00});
      port.ExpectBytes(static_cast<int>(expected.size()));
      Bytes read;
      for (size_t n = 0; n < bytes.size(); ++n) read.push_back(port.ReadByte(milliseconds(2000)));
      EXPECT_EQ(read, bytes);
    }
    EXPECT_NE(FailureOf([&] { port.ReadByte(milliseconds(50)); }), "") << "no byte twice";
  }
}

}  // namespace
}  // namespace chanbox
