/*
 * Runs RetrieveChannels against a simulated receiver, port, keyboard and screen, then checks what
 * each of them saw. For each channel the transfer polls the keyboard, sends a select, a
 * read-frequency and a read-mode frame, and stores the answers in the buffer without touching the
 * comment. Memories, faults and keys are set up before the call, because it returns only when the
 * transfer has ended. The outcome is then read from the received frames, the buffer and
 * last_transfer.
 */
#include <gtest/gtest.h>

#include <vector>

#include "channels/simulated_receiver_program.h"
#include "channels/transfers.h"

namespace chanbox::testing {
namespace {

using Frame = Bytes;

class RetrieveChannelsTest : public ::testing::Test {
 protected:
  // The first byte is the command. The channel after 0x08 is written as two decimal digits in one
  // byte, so memory 45 is 0x45 and not 0x2D.
  static Bytes F(std::initializer_list<uint8_t> bytes) {
    return SimulatedReceiverProgram::Frame(bytes);
  }
  // Must stay the first member: the references below are bound to its parts, and members are
  // initialised in the order of declaration.
  SimulatedReceiverProgram program_;
  sim::ReceiverModel& receiver_ = program_.receiver;
  ProgramState& state_ = program_.state;
  ChannelBuffer& buffer_ = program_.state.buffer;
};

TEST_F(RetrieveChannelsTest, SelectsReadsFrequencyThenModeAndStoresThem) {
  struct Case {
    const char* what;
    double memory_mhz;  // 0: a blank memory
    ModeCode memory_mode;
    float stored_frequency;
    ModeCode stored_mode;
  };
  const Case cases[] = {
      {"25 MHz FM", 25.0, kModeFm, 25.0f, kModeFm},
      {"145.525 MHz FMN", 145.525, kModeFmn, 145.525f, kModeFmn},
      {"999.9999 MHz SSB", 999.9999, kModeSsb, 999.9999f, kModeSsb},
      {"1000 MHz AM", 1000.0, kModeAm, 1000.0f, kModeAm},
      {"1296 MHz, set on the front panel", 1296.0, kModeSsb, 1296.0f, kModeSsb},
      {"blank", 0.0, kModeNone, 0.0f, kModeNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A program for each row, so that the frames and recoveries of one row do not count in the
    // next.
    SimulatedReceiverProgram program;
    // A blank memory is one that is never set, which is why the 0 MHz row skips this call.
    if (c.memory_mhz > 0) program.receiver.SetMemory(45, c.memory_mhz, c.memory_mode);
    program.state.buffer[45].comment = FitComment("kept");
    RetrieveChannels(program.state, 45, 45);
    EXPECT_EQ(program.receiver.frames_received,
              (std::vector<Frame>{F({0x08, 0x45}), F({0x03}), F({0x04})}));
    EXPECT_EQ(program.state.buffer[45],
              (Channel{c.stored_frequency, c.stored_mode, FitComment("kept")}));
    EXPECT_TRUE(program.port.incoming().empty()) << "every echo and answer is read";
    EXPECT_EQ(program.state.last_transfer.recoveries, 0);
  }
}

TEST_F(RetrieveChannelsTest, ShowsItsScreenAndOneProgressLineOverTheOther) {
  // The wider value has to come first. 1296 overflows its field and prints as "%1296.0000", ten
  // characters against eight for "145.5000", so the first line ends in column 52 and the second in
  // column 50.
  receiver_.SetMemory(1, 1296.0, kModeSsb);
  receiver_.SetMemory(2, 145.5, kModeFm);
  RetrieveChannels(state_, 1, 2);
  EXPECT_EQ(program_.At(5, 21, 38), "Transferring:  Radio Memory --> Buffer");
  EXPECT_EQ(program_.At(9, 28, 24), "(Press <SPACE> to abort)");
  // Nothing is erased: the end of the longer line stays in columns 51 and 52.
  EXPECT_EQ(program_.At(7, 29, 25), "Memory: 2  145.5000Mhzhz ");
}

TEST_F(RetrieveChannelsTest, KeepsTheChannelsOutsideItsRange) {
  for (int n = 1; n <= 99; ++n) {
    receiver_.SetMemory(n, 100.0 + n, kModeFm);
    buffer_[n] = Channel{50.0f, kModeAm, FitComment("from the file")};
  }
  // Copied after the loop has filled the buffer and before the retrieval, so channels 1 to 79 are
  // compared with what they held just before the call.
  const ChannelBuffer before = buffer_;
  RetrieveChannels(state_, 80, 99);
  for (int n = 1; n <= 79; ++n) EXPECT_EQ(buffer_[n], before[n]) << "channel " << n;
  for (int n = 80; n <= 99; ++n) {
    EXPECT_EQ(buffer_[n], (Channel{100.0f + n, kModeFm, FitComment("from the file")}))
        << "channel " << n;
  }
  // The first frame already selects memory 80: the channels below the range are not even asked
  // for.
  EXPECT_EQ(receiver_.frames_received.front(), F({0x08, 0x80}));
}

TEST_F(RetrieveChannelsTest, ASpaceAlreadyWaitingStopsBeforeTheFirstChannel) {
  receiver_.SetMemory(1, 145.5, kModeFm);
  program_.port.incoming() = {0x11, 0x22, 0xFD, 0x33, 0x44};  // stale bytes
  // Typed before the call, so the poll ahead of channel 1 finds it and no frame goes out.
  program_.keyboard.Type(" ");
  RetrieveChannels(state_, 1, 99);
  EXPECT_TRUE(receiver_.frames_received.empty());
  EXPECT_EQ(buffer_, ChannelBuffer{});
  EXPECT_TRUE(program_.port.incoming().empty()) << "stale input is thrown away first";
  EXPECT_TRUE(state_.last_transfer.stopped_by_operator);
}

TEST_F(RetrieveChannelsTest, OtherKeysAreIgnoredAndTheSpaceBarStopsBetweenChannels) {
  for (int n = 1; n <= 99; ++n) receiver_.SetMemory(n, 400.0 + n, kModeFm);
  // Each channel's poll takes one key: "a" before channel 1, return before channel 2, the space
  // before channel 3. Two channels are therefore complete and the third is untouched.
  program_.keyboard.Type("a\r ");
  RetrieveChannels(state_, 1, 99);
  EXPECT_EQ(buffer_[1].frequency, 401.0f);
  EXPECT_EQ(buffer_[2].frequency, 402.0f);
  EXPECT_EQ(buffer_[3], Channel{});
  EXPECT_EQ(receiver_.frames_received.size(), 6u) << "two channels, three frames each";
}

TEST_F(RetrieveChannelsTest, ANegativeAnswerIsShownAndTheRetrievalGoesOn) {
  receiver_.SetMemory(1, 145.5, kModeFm);
  receiver_.SetMemory(2, 433.5, kModeAm);
  // Only the select command is refused. Both reads are still answered, so each channel counts one
  // negative answer, two in all.
  receiver_.faults.ng_commands = {0x08};
  program_.keyboard.Type(".1.2");  // each channel's poll, then the key for its NG screen
  RetrieveChannels(state_, 1, 2);
  EXPECT_EQ(program_.keyboard.Remaining(), 0u);
  EXPECT_EQ(state_.last_transfer.ng_answers, 2);
  // With the selection refused, both channels hold what the receiver was tuned to.
  EXPECT_EQ(buffer_[1], (Channel{145.0f, kModeFm}));
  EXPECT_EQ(buffer_[2], (Channel{145.0f, kModeFm}));
  EXPECT_NE(program_.screen.ToString().find("*** ERROR ***"), std::string::npos);
}

TEST_F(RetrieveChannelsTest, AFailedSendIsRecoveredAndTheFrameSentAgain) {
  receiver_.SetMemory(1, 145.5, kModeFm);
  program_.port.FailWrite(1);  // the select frame
  RetrieveChannels(state_, 1, 1);
  // The select frame is listed once: the failed write did not reach the receiver, the repeated one
  // did.
  EXPECT_EQ(receiver_.frames_received, (std::vector<Frame>{F({0x08, 0x01}), F({0x03}), F({0x04})}));
  EXPECT_EQ(buffer_[1], (Channel{145.5f, kModeFm}));
  EXPECT_EQ(program_.port.closes(), 1);
  EXPECT_EQ(state_.last_transfer.recoveries, 1);
  EXPECT_EQ(program_.At(12, 11, 58), std::string(58, ' ')) << "the message is blanked again";
}

TEST_F(RetrieveChannelsTest, AFailedReadIsNotRepeatedAndThePartialFrequencyIsStored) {
  receiver_.SetMemory(1, 145.525, kModeFm);  // frequency data 00 50 52 45 01
  // Reads: select echo (7 bytes) and OK (6), read-frequency echo (6), then the frequency
  // frame, whose 9th byte (the MHz digits) is lost to a line error.
  program_.port.FailRead(7 + 6 + 6 + 9);
  RetrieveChannels(state_, 1, 1);
  // No frame appears twice, so the broken answer is not asked for again, and the mode is still
  // read after the recovery.
  EXPECT_EQ(receiver_.frames_received, (std::vector<Frame>{F({0x08, 0x01}), F({0x03}), F({0x04})}));
  // The data comes lowest digits first, two to a byte. 00 50 52 arrived before the error and make
  // 525000 Hz, which is 0.525 MHz; the 145 MHz in the last two bytes is missing.
  EXPECT_FLOAT_EQ(buffer_[1].frequency, 0.525f);
  EXPECT_EQ(buffer_[1].mode, kModeFm);
  EXPECT_EQ(state_.last_transfer.recoveries, 1);
}

TEST_F(RetrieveChannelsTest, AReceiverThatStopsAnsweringEndsTheTransferWithAMessage) {
  struct Case {
    const char* what;
    // A plain function pointer takes only lambdas without captures, so the program to break is
    // handed in as the argument.
    void (*fault)(SimulatedReceiverProgram&);
  };
  const Case cases[] = {
      {"switched off",
       [](SimulatedReceiverProgram& p) {
         p.receiver.faults.silence = sim::ReceiverFaults::Silence::kSilent;
       }},
      {"REMOTE switch off",
       [](SimulatedReceiverProgram& p) {
         p.receiver.faults.silence = sim::ReceiverFaults::Silence::kEchoOnly;
       }},
      {"cable pulled out",
       [](SimulatedReceiverProgram& p) {
         p.port.HangUp();
         // Opening has to fail as well, or a recovery could bring the port back and the transfer
         // might go on.
         p.port.FailOpens(1000000);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimulatedReceiverProgram program;
    for (int n = 1; n <= 99; ++n) program.receiver.SetMemory(n, 200.0 + n, kModeAm);
    // 77 MHz is neither an empty channel nor the 204 MHz in the receiver's memory 4, so clearing
    // and overwriting would both show.
    program.state.buffer[4] = Channel{77.0f, kModeAm, FitComment("untouched")};
    // Breaks the receiver in the middle of the transfer. The report for channel 3 comes once its
    // frequency has been read, so 203 MHz is still expected in the buffer and memory 4 is where
    // the transfer stops.
    program.state.on_transfer_progress = [&](int channel, float) {
      if (channel == 3) c.fault(program);
    };
    // Keys for the polls of the channels and for the message; the polls ignore them.
    program.keyboard.Type(std::string(10, '.'));
    RetrieveChannels(program.state, 1, 99);

    for (int n = 1; n <= 3; ++n) EXPECT_EQ(program.state.buffer[n].frequency, 200.0f + n);
    // Nothing was read from memory 4: it keeps what it held.
    EXPECT_EQ(program.state.buffer[4], (Channel{77.0f, kModeAm, FitComment("untouched")}));
    EXPECT_EQ(program.keyboard.waits(), 1) << "the message waits for one key";
    // Checked apart from the screen text: the abort must also be recorded in the state, where the
    // caller can find it after the message is gone.
    ASSERT_TRUE(program.state.last_transfer.aborted.has_value());
    const std::string screen = program.screen.ToString();
    EXPECT_NE(screen.find("Transfer stopped at memory 4"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Press any key to continue..."), std::string::npos) << screen;
  }
}

}  // namespace
}  // namespace chanbox::testing
