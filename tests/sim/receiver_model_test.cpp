// The simulated receiver's answers, as a controller on the bus sees them.

#include "receiver_model.h"

#include <gtest/gtest.h>

namespace chanbox::sim {
namespace {

using namespace literals;

// Frame and Reply both default to this address, so a request and its expected answer match unless
// a test passes another one to both, as the 0xE0 case does.
constexpr uint8_t kController = 0xF1;

// Builds a request to the receiver at address 0x08: two 0xFE preamble bytes, destination, source,
// command, data, and 0xFD as the end. Frame(0x08, {0x12}) gives FE FE 08 F1 08 12 FD.
Bytes Frame(uint8_t command, Bytes data = {}, uint8_t controller = kController) {
  Bytes frame = {0xFE, 0xFE, 0x08, controller, command};
  frame.insert(frame.end(), data.begin(), data.end());
  frame.push_back(0xFD);
  return frame;
}

// Builds an expected answer, with the addresses the other way round from Frame. The body has to
// bring its own command byte for reads; an acknowledgement is the single byte 0xFB, a refusal
// 0xFA.
Bytes Reply(Bytes body, uint8_t controller = kController) {
  Bytes frame = {0xFE, 0xFE, controller, 0x08};
  frame.insert(frame.end(), body.begin(), body.end());
  frame.push_back(0xFD);
  return frame;
}

const Bytes kOk = Reply({0xFB});
const Bytes kNg = Reply({0xFA});

// The answer alone: what comes after the echo, which must be the frame itself.
Bytes AnswerTo(ReceiverModel& receiver, const Bytes& frame) {
  Bytes out = receiver.Receive(frame);
  // The size is compared first because std::equal reads frame.size() bytes from out and would run
  // past the end of a shorter one.
  if (out.size() < frame.size() || !std::equal(frame.begin(), frame.end(), out.begin())) {
    // A fatal ASSERT can't be used in a function that returns a value, so the failure is recorded
    // and the raw bytes go back to the caller.
    ADD_FAILURE() << "no echo of the frame";
    return out;
  }
  // Empty when the receiver only echoed, which is what the cases with an empty expected answer
  // compare against.
  return Bytes(out.begin() + static_cast<long>(frame.size()), out.end());
}

TEST(ReceiverModel, StartsWithBlankMemoriesAndTheVfoOn145MhzFm) {
  ReceiverModel receiver;
  EXPECT_TRUE(receiver.memory(1).blank);
  EXPECT_TRUE(receiver.memory(99).blank);
  // Frequencies travel as five BCD bytes, lowest digits first: 00 00 00 45 01 read backwards is 01
  // 45 00 00 00, or 145,000,000 Hz.
  EXPECT_EQ(AnswerTo(receiver, Frame(0x03)), Reply({0x03, 0x00, 0x00, 0x00, 0x45, 0x01}));
  EXPECT_EQ(AnswerTo(receiver, Frame(0x04)), Reply({0x04, 0x05}));
  // Zero means that no memory is selected; real numbers run from 1 to 99.
  EXPECT_EQ(receiver.selected_memory(), 0);
}

struct CommandCase {
  // Becomes the test's name once other characters are turned into underscores, so it must still be
  // unique after that.
  const char* what;
  Bytes frame;
  Bytes answer;
};

class ReceiverCommands : public ::testing::TestWithParam<CommandCase> {};

TEST_P(ReceiverCommands, AnswerAsTheReceiverWould) {
  ReceiverModel receiver;
  // Memory 12 is the one that the frames with data 0x12 select, as memory numbers are BCD too.
  receiver.SetMemory(12, 446.5_sim_MHz, kModeFmn);
  EXPECT_EQ(AnswerTo(receiver, GetParam().frame), GetParam().answer);
}

// The set command takes 25 to 1000 MHz, both ends included, and the refused cases lie one 100 Hz
// step outside: 00 99 99 24 00 is 24,999,900 Hz and 00 01 00 00 10 is 1,000,000,100 Hz. A memory
// number is exactly one BCD byte, so 0x1A and the two bytes 01 00 are refused. Frames that aren't
// for this receiver get an empty answer, not NG.
INSTANTIATE_TEST_SUITE_P(
    Answers, ReceiverCommands,
    ::testing::Values(
        CommandCase{"set frequency in range", Frame(0x05, {0x00, 0x00, 0x50, 0x45, 0x01}), kOk},
        CommandCase{"set 25 MHz", Frame(0x05, {0x00, 0x00, 0x00, 0x25, 0x00}), kOk},
        CommandCase{"set 1000 MHz", Frame(0x05, {0x00, 0x00, 0x00, 0x00, 0x10}), kOk},
        CommandCase{"set 24.9999 MHz", Frame(0x05, {0x00, 0x99, 0x99, 0x24, 0x00}), kNg},
        CommandCase{"set 1000.0001 MHz", Frame(0x05, {0x00, 0x01, 0x00, 0x00, 0x10}), kNg},
        CommandCase{"set 1296 MHz", Frame(0x05, {0x00, 0x00, 0x00, 0x96, 0x12}), kNg},
        CommandCase{"frequency not BCD", Frame(0x05, {0x00, 0x0A, 0x50, 0x45, 0x01}), kNg},
        CommandCase{"frequency too short", Frame(0x05, {0x00, 0x50, 0x45, 0x01}), kNg},
        CommandCase{"mode AM", Frame(0x06, {0x02}), kOk},
        CommandCase{"mode FM", Frame(0x06, {0x05}), kOk},
        CommandCase{"mode FMN", Frame(0x06, {0x05, 0x02}), kOk},
        CommandCase{"mode SSB", Frame(0x06, {0x05, 0x00}), kOk},
        CommandCase{"mode without data", Frame(0x06), kNg},
        CommandCase{"unknown mode", Frame(0x06, {0x03}), kNg},
        CommandCase{"unknown second mode byte", Frame(0x06, {0x05, 0x07}), kNg},
        CommandCase{"select memory 1", Frame(0x08, {0x01}), kOk},
        CommandCase{"select memory 99", Frame(0x08, {0x99}), kOk},
        CommandCase{"select memory 0", Frame(0x08, {0x00}), kNg},
        CommandCase{"memory number not BCD", Frame(0x08, {0x1A}), kNg},
        CommandCase{"memory number 100", Frame(0x08, {0x01, 0x00}), kNg},
        CommandCase{"memory write without a selection", Frame(0x09), kNg},
        CommandCase{"memory clear without a selection", Frame(0x0B), kNg},
        CommandCase{"scan", Frame(0x0E, {0x42}), kOk},
        CommandCase{"scan without data", Frame(0x0E), kNg},
        CommandCase{"read frequency with data", Frame(0x03, {0x00}), kNg},
        CommandCase{"unknown command", Frame(0x19, {0x00}), kNg},
        CommandCase{"transceive off", Frame(0x1A, {0x03}), kNg},
        CommandCase{"another controller gets its own address back", Frame(0x08, {0x12}, 0xE0),
                    Reply({0xFB}, 0xE0)},
        CommandCase{"frame for another receiver", Bytes{0xFE, 0xFE, 0x10, 0xF1, 0x03, 0xFD},
                    Bytes{}},
        CommandCase{"noise before the preamble is ignored",
                    Bytes{0x00, 0x13, 0xFE, 0xFE, 0x08, 0xF1, 0x08, 0x12, 0xFD}, kOk},
        CommandCase{"no preamble at all", Bytes{0x08, 0xF1, 0x03, 0xFD}, Bytes{}}),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores here, so "set 24.9999 MHz" becomes
      // set_24_9999_MHz.
      std::string name = info.param.what;
      for (char& ch : name) {
        // The cast matters because std::isalnum is undefined for negative char values.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(ReceiverModel, SelectingAMemoryMakesItsFrequencyAndModeCurrent) {
  ReceiverModel receiver;
  // SetMemory takes 1296.2 MHz although command 0x05 refuses 1296 MHz, so a memory can hold a
  // frequency that can't be tuned directly.
  receiver.SetMemory(45, 1296.2_sim_MHz, kModeSsb);
  // 0x45 is BCD for memory 45, not 69. The checks below mean nothing without the selection, hence
  // the ASSERT.
  ASSERT_EQ(AnswerTo(receiver, Frame(0x08, {0x45})), kOk);
  EXPECT_EQ(receiver.selected_memory(), 45);
  EXPECT_EQ(AnswerTo(receiver, Frame(0x03)), Reply({0x03, 0x00, 0x00, 0x20, 0x96, 0x12}));
  EXPECT_EQ(AnswerTo(receiver, Frame(0x04)), Reply({0x04, 0x05, 0x00}));
}

TEST(ReceiverModel, ABlankMemoryReadsBackAsASingleFfByte) {
  ReceiverModel receiver;
  // Memory 1 is filled and selected first, so that a frequency left over from it would show up
  // when blank memory 2 is read.
  receiver.SetMemory(1, 145.5_sim_MHz, kModeFm);
  ASSERT_EQ(AnswerTo(receiver, Frame(0x08, {0x01})), kOk);
  ASSERT_EQ(AnswerTo(receiver, Frame(0x08, {0x02})), kOk);
  EXPECT_EQ(AnswerTo(receiver, Frame(0x03)), Reply({0x03, 0xFF}));
  EXPECT_EQ(AnswerTo(receiver, Frame(0x04)), Reply({0x04, 0xFF}));
  // Nothing to store while the blank memory is all there is.
  EXPECT_EQ(AnswerTo(receiver, Frame(0x09)), kNg);

  // The fault acts when the frequency is read, so the blank memory needs no new selection. Five
  // zero bytes then replace the single 0xFF.
  receiver.faults.blank_reads_zero = true;
  EXPECT_EQ(AnswerTo(receiver, Frame(0x03)), Reply({0x03, 0x00, 0x00, 0x00, 0x00, 0x00}));
}

TEST(ReceiverModel, ProgramsAndClearsMemoriesAsTheWritingTransferDoes) {
  ReceiverModel receiver;
  // Memory 8 starts filled, otherwise clearing it would change nothing that the test could see.
  receiver.SetMemory(8, 27.185_sim_MHz, kModeAm);
  // Selecting comes before tuning because a selection makes the memory's contents current and
  // would replace a frequency set earlier. The write (0x09) then stores the current frequency and
  // mode in memory 7: 00 50 23 46 01 is 146,235,000 Hz. The clear (0x0B) likewise acts on the
  // memory selected last, which is 8.
  const std::vector<std::pair<Bytes, Bytes>> exchanges = {
      {Frame(0x08, {0x07}), kOk},       {Frame(0x05, {0x00, 0x50, 0x23, 0x46, 0x01}), kOk},
      {Frame(0x06, {0x05, 0x02}), kOk}, {Frame(0x09), kOk},
      {Frame(0x08, {0x08}), kOk},       {Frame(0x0B), kOk},
  };
  for (const auto& [frame, answer] : exchanges) EXPECT_EQ(AnswerTo(receiver, frame), answer);
  EXPECT_EQ(receiver.memory(7), (Memory{false, 146.235_sim_MHz, {0x05, 0x02}}));
  EXPECT_TRUE(receiver.memory(8).blank);
  // The cleared memory is still selected and now reads blank.
  EXPECT_EQ(AnswerTo(receiver, Frame(0x03)), Reply({0x03, 0xFF}));
}

TEST(ReceiverModel, AMemoryThatAcknowledgesWithoutStoringKeepsWhatItHeld) {
  ReceiverModel receiver;
  receiver.SetMemory(7, 27.185_sim_MHz, kModeAm);
  // Only the listed memories have the fault; memory 9 goes through the same exchange as the
  // control and must really store.
  receiver.faults.ack_without_store = {7};
  // Casting the number straight to a byte gives valid BCD only for single digits; memory 10 would
  // be sent as 0x0A and refused.
  for (int memory : {7, 9}) {
    SCOPED_TRACE(memory);
    const std::vector<std::pair<Bytes, Bytes>> exchanges = {
        {Frame(0x08, {static_cast<uint8_t>(memory)}), kOk},
        {Frame(0x05, {0x00, 0x50, 0x23, 0x46, 0x01}), kOk},
        {Frame(0x09), kOk},
    };
    for (const auto& [frame, answer] : exchanges) EXPECT_EQ(AnswerTo(receiver, frame), answer);
  }
  EXPECT_EQ(receiver.memory(7), (Memory{false, 27.185_sim_MHz, {0x02}}));
  EXPECT_EQ(receiver.memory(9).frequency_hz, 146.235_sim_MHz);
}

TEST(ReceiverModel, AReceiverSwitchedOffAfterSomeFramesNeitherEchoesNorAnswersAnyMore) {
  ReceiverModel receiver;
  // The first two frames are served normally and silence begins with the third. Receive is called
  // directly below, since AnswerTo would report the missing echo as a failure.
  receiver.faults.silent_after_frames = 2;
  const Bytes frame = Frame(0x08, {0x01});
  EXPECT_FALSE(receiver.Receive(frame).empty());
  EXPECT_FALSE(receiver.Receive(frame).empty());
  EXPECT_TRUE(receiver.Receive(frame).empty());
  EXPECT_TRUE(receiver.Receive(frame).empty());
}

TEST(ReceiverModel, AnswersAFrameWhenItsEndArrivesAndRecordsIt) {
  ReceiverModel receiver;
  const Bytes frame = Frame(0x08, {0x12});
  // Three bytes, FE FE 08, are held back without even an echo. The last four complete the frame,
  // and echo and answer then come out together.
  EXPECT_TRUE(receiver.Receive(std::span(frame).first(3)).empty());
  Bytes out = receiver.Receive(std::span(frame).subspan(3));
  Bytes expected = frame;
  expected.insert(expected.end(), kOk.begin(), kOk.end());
  EXPECT_EQ(out, expected);
  // The two pieces are recorded as one whole frame.
  EXPECT_EQ(receiver.frames_received, std::vector<Bytes>{frame});
}

TEST(ReceiverModel, ChosenCommandsGetNg) {
  ReceiverModel receiver;
  receiver.faults.ng_commands = {0x03, 0x08};
  EXPECT_EQ(AnswerTo(receiver, Frame(0x08, {0x01})), kNg);
  EXPECT_EQ(AnswerTo(receiver, Frame(0x03)), kNg);
  // Command 0x04 isn't in the set, so it's still answered, and with the starting mode because the
  // select was refused.
  EXPECT_EQ(AnswerTo(receiver, Frame(0x04)), Reply({0x04, 0x05}));
}

struct FaultCase {
  const char* what;
  ReceiverFaults faults;
  Bytes first_two_answers;  // what follows the echoes of two select frames
};

class ReceiverFaultSwitches : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ReceiverFaultSwitches, ChangeOnlyTheAnswersTheyAreFor) {
  ReceiverModel receiver;
  receiver.faults = GetParam().faults;
  Bytes answers;
  // Two frames are the least that can show a fault with a period of two: the first answer stays
  // normal and the second is changed.
  for (int n = 0; n < 2; ++n) {
    const Bytes frame = Frame(0x08, {0x01});
    Bytes out = receiver.Receive(frame);
    const bool echoed =
        out.size() >= frame.size() && std::equal(frame.begin(), frame.end(), out.begin());
    // kSilent suppresses the echo as well, so the echo check must be skipped. kEchoOnly passes
    // that check and simply adds nothing to the answers.
    if (GetParam().faults.silence == ReceiverFaults::Silence::kSilent) {
      EXPECT_TRUE(out.empty());
      continue;
    }
    ASSERT_TRUE(echoed);
    answers.insert(answers.end(), out.begin() + static_cast<long>(frame.size()), out.end());
  }
  EXPECT_EQ(answers, GetParam().first_two_answers);
}

// Lets a table entry change a few fields of otherwise default faults within a single expression.
ReceiverFaults With(auto change) {
  ReceiverFaults faults;
  change(faults);
  return faults;
}

// Each expected value is the two answers run together without their echoes. Cutting leaves the
// first three of six bytes, so with a period of one FE FE F1 appears twice. Stray bytes come
// directly before the second answer, after its echo.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReceiverFaultSwitches,
    ::testing::Values(
        FaultCase{"none",
                  {},
                  Bytes{0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD, 0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD}},
        FaultCase{"drop every second answer", With([](auto& f) { f.drop_every = 2; }),
                  Bytes{0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD}},
        FaultCase{"cut every answer", With([](auto& f) { f.cut_every = 1; }),
                  Bytes{0xFE, 0xFE, 0xF1, 0xFE, 0xFE, 0xF1}},
        FaultCase{"stray bytes before the second", With([](auto& f) {
                    f.stray_every = 2;
                    f.stray_bytes = {0x00, 0x13};
                  }),
                  Bytes{0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD, 0x00, 0x13, 0xFE, 0xFE, 0xF1, 0x08,
                        0xFB, 0xFD}},
        FaultCase{"switched off",
                  With([](auto& f) { f.silence = ReceiverFaults::Silence::kSilent; }), Bytes{}},
        FaultCase{"remote switch off",
                  With([](auto& f) { f.silence = ReceiverFaults::Silence::kEchoOnly; }), Bytes{}}),
    [](const auto& info) {
      // The same name cleaning as for the command cases, with the same need for names that stay
      // unique.
      std::string name = info.param.what;
      for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      }
      return name;
    });

TEST(ReceiverModel, IgnoresFramesWhileSwitchedOffButStillRecordsThem) {
  ReceiverModel receiver;
  receiver.SetMemory(3, 433.5_sim_MHz, kModeFmn);
  receiver.faults.silence = ReceiverFaults::Silence::kEchoOnly;
  receiver.Receive(Frame(0x08, {0x03}));
  // Had both frames been carried out, memory 3 would have been selected and then cleared, so its
  // contents show that neither was.
  receiver.Receive(Frame(0x0B));
  EXPECT_FALSE(receiver.memory(3).blank);
  EXPECT_EQ(receiver.frames_received.size(), 2u);
}

}  // namespace
}  // namespace chanbox::sim
