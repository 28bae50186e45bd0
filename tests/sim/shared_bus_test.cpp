// The faults of a shared CI-V bus, as a controller reads them through the in-process port:
// the receiver's transceive broadcasts and other devices' frames, where they land among the
// echo and the answer, and a receiver that acts only on frames addressed to it.

#include <gtest/gtest.h>

#include "receiver_model.h"
#include "simulated_serial_port.h"

namespace chanbox::sim {
namespace {

using namespace literals;
using Position = ReceiverFaults::StrayPosition;

// The controller under test. The other controller on the bus uses 0xE0, and the tests tell their
// traffic apart by this address.
constexpr uint8_t kController = 0xF1;

// Filled byte by byte: GCC 12 warns falsely about insert() into a four-byte vector.
Bytes Frame(uint8_t to, uint8_t from, const Bytes& body) {
  Bytes frame = {0xFE, 0xFE, to, from};
  for (uint8_t byte : body) frame.push_back(byte);
  frame.push_back(0xFD);
  return frame;
}

// Concatenates frames in the order in which they are expected on the bus; an empty part adds
// nothing.
Bytes Joined(std::initializer_list<Bytes> parts) {
  Bytes joined;
  for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
  return joined;
}

// The request that most tests here repeat. It moves the receiver from its starting 145 MHz to the
// contents of memory 1.
const Bytes kSelect1 = Frame(0x08, kController, {0x08, 0x01});
const Bytes kOk = Frame(kController, 0x08, {0xFB});
const Bytes kNg = Frame(kController, 0x08, {0xFA});
// The receiver's transceive broadcasts: tuned to 145.000 MHz (its start), and to memory 1.
const Bytes kTransceive145 = Frame(0x00, 0x08, {0x00, 0x00, 0x00, 0x00, 0x45, 0x01});
// Destination 0x00 addresses everyone, and the first body byte 0x00 is the command. The rest, 00
// 00 10 18 01, is 118,100,000 Hz, the frequency the tests store in memory 1.
const Bytes kTransceive1181 = Frame(0x00, 0x08, {0x00, 0x00, 0x00, 0x10, 0x18, 0x01});
// The other devices' exchanges, in their order.
const Bytes kOtherPoll = Frame(0x5C, 0xE0, {0x03});
// Another radio at 0x5C answers its controller at 0xE0 with 00 40 07 14 00, which is 14,074,000
// Hz.
const Bytes kOtherAnswer = Frame(0xE0, 0x5C, {0x03, 0x00, 0x40, 0x07, 0x14, 0x00});
const Bytes kOtherTransceive = Frame(0x00, 0x5C, {0x00, 0x00, 0x40, 0x07, 0x14, 0x00});
// Addressed to this receiver, but by the other controller, so its answer goes to 0xE0 and must not
// pass for an answer to kController.
const Bytes kPollOfThisReceiver = Frame(0x08, 0xE0, {0x03});
// Carries 118.1 MHz, which matches the receiver only once memory 1 is selected.
const Bytes kAnswerToTheOtherController = Frame(0xE0, 0x08, {0x03, 0x00, 0x00, 0x10, 0x18, 0x01});

class SharedBusTest : public ::testing::Test {
 protected:
  SharedBusTest() {
    // Memory 1 differs from the starting 145 MHz, so the frequency in a broadcast shows whether it
    // was made before or after the select was carried out.
    receiver.SetMemory(1, 118.1_sim_MHz, kModeAm);
    port.Open("/dev/ttyUSB0", 9600);
  }

  // What the controller reads after writing `frame`: everything on the bus until it is quiet.
  Bytes Exchange(const Bytes& frame) {
    // The loop below stops at the first empty queue, so everything must be waiting by the time
    // Write returns; later bytes would turn up in the next exchange.
    port.Write(frame);
    Bytes bytes;
    while (port.WaitingCount() > 0) bytes.push_back(port.ReadByte(std::chrono::milliseconds(1)));
    return bytes;
  }

  ReceiverModel receiver;
  // Declared after the receiver it works on, so that it's built later and destroyed earlier. Tests
  // change receiver.faults after this point and the port follows.
  SimulatedSerialPort port{receiver};
};

struct PlacementCase {
  const char* what;
  Position position;
  Bytes bus;  // what the controller reads after its select of memory 1
};

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from SharedBusTest.
class TransceivePlacement : public SharedBusTest,
                            public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(TransceivePlacement, PutsTheBroadcastWhereItIsToldWithTheFrequencyOfThatMoment) {
  // A period of one puts a broadcast into the very first exchange.
  receiver.faults.transceive_every = 1;
  receiver.faults.stray_position = GetParam().position;
  EXPECT_EQ(Exchange(kSelect1), GetParam().bus);
}

// The names are used as they are, so each must consist of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Select, TransceivePlacement,
                         ::testing::Values(
                             // Made before the select was carried out: still on 145 MHz.
                             PlacementCase{"BeforeEcho", Position::kBeforeEcho,
                                           Joined({kTransceive145, kSelect1, kOk})},
                             PlacementCase{"BeforeAnswer", Position::kBeforeAnswer,
                                           Joined({kSelect1, kTransceive1181, kOk})},
                             PlacementCase{"AfterAnswer", Position::kAfterAnswer,
                                           Joined({kSelect1, kOk, kTransceive1181})}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(SharedBusTest, TheDefaultPlaceIsBetweenTheEchoAndTheAnswer) {
  // The tests below leave the position alone and expect strays after the echo, so a different
  // default would break their sequences.
  EXPECT_EQ(receiver.faults.stray_position, Position::kBeforeAnswer);
}

TEST_F(SharedBusTest, BroadcastsAfterEveryNthFrameOnly) {
  receiver.faults.transceive_every = 3;
  // Seven frames cover two full periods and the start of a third: frames 3 and 6 carry the
  // broadcast, the other five don't.
  for (int frame = 1; frame <= 7; ++frame) {
    SCOPED_TRACE(frame);
    const Bytes expected =
        frame % 3 == 0 ? Joined({kSelect1, kTransceive1181, kOk}) : Joined({kSelect1, kOk});
    EXPECT_EQ(Exchange(kSelect1), expected);
  }
}

TEST_F(SharedBusTest, OtherDevicesTakeTurnsAtTheirExchanges) {
  // Every second frame brings the next of three exchanges: frame 2 a poll with its answer, frame 4
  // a broadcast, frame 6 a poll of this receiver. Frame 8 starts again with the first.
  receiver.faults.other_device_every = 2;
  const std::vector<Bytes> expected = {
      Joined({kSelect1, kOk}),
      Joined({kSelect1, kOtherPoll, kOtherAnswer, kOk}),
      Joined({kSelect1, kOk}),
      Joined({kSelect1, kOtherTransceive, kOk}),
      Joined({kSelect1, kOk}),
      Joined({kSelect1, kPollOfThisReceiver, kAnswerToTheOtherController, kOk}),
      Joined({kSelect1, kOk}),
      Joined({kSelect1, kOtherPoll, kOtherAnswer, kOk}),  // and round again
  };
  for (size_t n = 0; n < expected.size(); ++n) EXPECT_EQ(Exchange(kSelect1), expected[n]) << n;
}

TEST_F(SharedBusTest, CombinesWithTheReceiversOwnFaults) {
  // Dropping removes only the receiver's answer; its broadcast still goes out.
  const Bytes select1_without_answer = Joined({kSelect1, kTransceive1181});
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*set)(ReceiverFaults&);
    Bytes bus;
  };
  const Case cases[] = {
      {"NG for select", [](ReceiverFaults& f) { f.ng_commands = {0x08}; },
       // Refused: memory 1 is not selected, the broadcast is of 145 MHz.
       Joined({kSelect1, kTransceive145, kNg})},
      {"NG before the echo",
       [](ReceiverFaults& f) {
         f.ng_commands = {0x08};
         f.stray_position = Position::kBeforeEcho;
       },
       Joined({kTransceive145, kSelect1, kNg})},
      {"answer dropped", [](ReceiverFaults& f) { f.drop_every = 1; }, select1_without_answer},
      {"stray bytes before the answer",
       [](ReceiverFaults& f) {
         f.stray_every = 1;
         // These bytes come directly before the answer and therefore after the broadcast, which is
         // already on the bus.
         f.stray_bytes = {0x00, 0x13};
       },
       Joined({kSelect1, kTransceive1181, {0x00, 0x13}, kOk})},
      {"REMOTE switch off: no broadcast, the bus still echoes",
       [](ReceiverFaults& f) { f.silence = ReceiverFaults::Silence::kEchoOnly; }, kSelect1},
      {"switched off", [](ReceiverFaults& f) { f.silence = ReceiverFaults::Silence::kSilent; },
       Bytes{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new model for each case keeps faults, frame counts and the selected memory from carrying
    // over. The fixture's own receiver isn't used here.
    ReceiverModel model;
    model.SetMemory(1, 118.1_sim_MHz, kModeAm);
    model.faults.transceive_every = 1;
    // Runs after the broadcasts are switched on, so each case adds its fault to theirs.
    c.set(model.faults);
    EXPECT_EQ(model.Receive(kSelect1), c.bus);
  }
}

TEST_F(SharedBusTest, OtherDevicesTalkWhateverTheReceiversState) {
  receiver.faults.other_device_every = 1;
  receiver.faults.silence = ReceiverFaults::Silence::kEchoOnly;
  // The controller's select is echoed but gets no OK, while the other devices still hold their
  // full exchange.
  EXPECT_EQ(Exchange(kSelect1), Joined({kSelect1, kOtherPoll, kOtherAnswer}));
  EXPECT_EQ(Exchange(kSelect1), Joined({kSelect1, kOtherTransceive}));
  // The other controller's poll of this receiver goes unanswered with the REMOTE switch off.
  EXPECT_EQ(Exchange(kSelect1), Joined({kSelect1, kPollOfThisReceiver}));
  receiver.faults.silence = ReceiverFaults::Silence::kSilent;
  // With kSilent the controller's own echo is gone too. This is the fourth frame, so the other
  // devices are back at their first exchange.
  EXPECT_EQ(Exchange(kSelect1), Joined({kOtherPoll, kOtherAnswer}));
}

TEST_F(SharedBusTest, EachFrameOfTheBusIsHeardOnceAndNeverTakenForTheControllers) {
  receiver.faults.other_device_every = 1;
  receiver.faults.transceive_every = 1;
  Bytes bus;
  for (int n = 0; n < 3; ++n) {
    const Bytes read = Exchange(kSelect1);
    bus.insert(bus.end(), read.begin(), read.end());
  }
  // With both faults on, the receiver's broadcast comes first, then the other devices' exchange,
  // then the answer.
  EXPECT_EQ(bus, Joined({kSelect1, kTransceive1181, kOtherPoll, kOtherAnswer, kOk,  //
                         kSelect1, kTransceive1181, kOtherTransceive, kOk,          //
                         kSelect1, kTransceive1181, kPollOfThisReceiver,
                         kAnswerToTheOtherController, kOk}));
  EXPECT_EQ(receiver.frames_received, std::vector<Bytes>(3, kSelect1))
      << "the bus's frames are not fed back to the receiver";
  // The port records only what the controller wrote, not the traffic that it read.
  EXPECT_EQ(port.written(), Joined({kSelect1, kSelect1, kSelect1}));
}

TEST(ReceiverModel, ActsOnlyOnFramesAddressedToIt) {
  // The body includes command 0x05; 00 00 00 30 04 is 430 MHz. That is within the receiver's
  // range, so only the address keeps it from being carried out.
  const Bytes set_430 = {0x05, 0x00, 0x00, 0x00, 0x30, 0x04};
  const std::pair<const char*, Bytes> frames[] = {
      {"another controller tunes another radio", Frame(0x5C, 0xE0, set_430)},
      {"another controller selects a memory of another radio", Frame(0x5C, 0xE0, {0x08, 0x02})},
      {"another controller clears a memory of another radio", Frame(0x5C, 0xE0, {0x0B})},
      {"a broadcast set-frequency", Frame(0x00, 0xE0, set_430)},
      {"a broadcast memory select", Frame(0x00, kController, {0x08, 0x01})},
      {"another radio's transceive broadcast", kOtherTransceive},
      {"another radio's answer to its controller", kOtherAnswer},
      {"this receiver's own transceive frame", kTransceive1181},
  };
  for (const auto& [what, frame] : frames) {
    SCOPED_TRACE(what);
    ReceiverModel receiver;
    receiver.SetMemory(2, 433.5_sim_MHz, kModeFmn);
    // Memory 2 on 433.5 MHz is a state that an obeyed frame would visibly change, by tuning to 430
    // MHz, selecting memory 1 or clearing the memory.
    ASSERT_EQ(receiver.Receive(Frame(0x08, kController, {0x08, 0x02})),
              Joined({Frame(0x08, kController, {0x08, 0x02}), kOk}));
    // A copy of the whole model, so that the checks compare against the state just before the
    // frame.
    const ReceiverModel before = receiver;
    EXPECT_EQ(receiver.Receive(frame), frame) << "the echo, and no answer";
    EXPECT_EQ(receiver.frequency_hz(), before.frequency_hz());
    EXPECT_EQ(receiver.mode_data(), before.mode_data());
    EXPECT_EQ(receiver.selected_memory(), 2);
    // Catches a clear that was carried out, which would leave the selected memory blank.
    EXPECT_FALSE(receiver.current_blank());
    EXPECT_EQ(receiver.memory(2), before.memory(2));
  }
}

}  // namespace
}  // namespace chanbox::sim
