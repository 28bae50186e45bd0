// The radio commands: the data codecs, the frame readers, and the three operations outside the
// transfers, against the receiver model where a receiver has to answer.

#include "radio/radio_commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "radio/civ_frame.h"
#include "radio/simulated_receiver.h"
#include "support/fakes.h"

namespace chanbox::testing {
namespace {

TEST(FillBcdTable, HoldsEachNumberInPackedBcd) {
  BcdTable table{};
  FillBcdTable(table);
  EXPECT_EQ(table[0], 0x00);
  EXPECT_EQ(table[7], 0x07);
  EXPECT_EQ(table[45], 0x45);
  EXPECT_EQ(table[99], 0x99);
}

TEST(EncodeFrequency, ReadsTheDigitsOffTheSevenDigitText) {
  const std::vector<std::pair<float, Bytes>> cases = {
      {145.5f, {0x00, 0x00, 0x50, 0x45, 0x01}},
      {146.235f, {0x00, 0x50, 0x23, 0x46, 0x01}},
      {25.0f, {0x00, 0x00, 0x00, 0x25, 0x00}},
      {50.12345f, {0x00, 0x34, 0x12, 0x50, 0x00}},  // the fifth decimal is dropped
      {999.9999f, {0x00, 0x99, 0x99, 0x99, 0x09}},
      {1000.0f, {0x00, 0x00, 0x00, 0x00, 0x10}},
      {145.0f, {0x00, 0x00, 0x00, 0x45, 0x01}},
      {118.1f, {0x00, 0x00, 0x10, 0x18, 0x01}},  // not 118.0999985
      {430.0125f, {0x00, 0x25, 0x01, 0x30, 0x04}},
      {99.99999f, {0x00, 0x99, 0x99, 0x99, 0x00}},
  };
  for (const auto& [frequency, bytes] : cases) {
    EXPECT_EQ(EncodeFrequency(frequency), bytes) << frequency;
  }
}

TEST(EncodeMode, GivesTheModeDataOfEachModeCode) {
  const std::vector<std::pair<ModeCode, Bytes>> cases = {
      {kModeNone, {}},          {kModeAm, {0x02}}, {kModeFm, {0x05}}, {kModeFmn, {0x05, 0x02}},
      {kModeSsb, {0x05, 0x00}}, {5, {}},           {-1, {}},
  };
  for (const auto& [mode, bytes] : cases) EXPECT_EQ(EncodeMode(mode), bytes) << mode;
}

struct FrequencyFrameCase {
  const char* what;
  Bytes frame;
  float frequency;
};

TEST(ReadFrequencyReply, AddsPositionsSixToTenAndRefusesBytesThatAreNotBcd) {
  const std::vector<FrequencyFrameCase> cases = {
      {"145.5", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD}, 145.5f},
      {"999.9999", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x99, 0x99, 0x99, 0x09, 0xFD}, 999.9999f},
      {"1000", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x00, 0x00, 0x10, 0xFD}, 1000.0f},
      {"1296.2", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x20, 0x96, 0x12, 0xFD}, 1296.2f},
      {"hertz digits count",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x50, 0x00, 0x00, 0x25, 0x00, 0xFD},
       25.00005f},
      {"NG carries no data", {0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD}, 0.0f},
      {"a short frame gives what came",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0xFD},
       0.5f},
      {"bytes after position 10 are ignored",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0x99, 0xFF, 0xFD},
       145.5f},
      {"a blank memory", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0xFF, 0xFD}, 0.0f},
      {"a nibble above 9 late in the frame",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x4A, 0x01, 0xFD},
       0.0f},
      {"stray bytes before the frame do not shift it",
       {0x00, 0x11, 0x7F, 0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD},
       145.5f},
      {"a high nibble above 9",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0xA1, 0xFD},
       0.0f},
  };
  for (const FrequencyFrameCase& reply : cases) {
    TestProgram program;
    program.fakes.port.Queue(reply.frame);
    float frequency = 123.0f;
    ReadFrequencyReply(program.state, frequency);
    EXPECT_EQ(frequency, reply.frequency) << reply.what;
    EXPECT_TRUE(program.fakes.port.incoming.empty()) << reply.what;
    EXPECT_TRUE(program.state.link.last_message_back.empty()) << reply.what;
  }
}

TEST(ReadDataAnswers, GiveTheValueOrARefusalAndTakeNothingElseForData) {
  struct Case {
    const char* what;
    Bytes frame;
    std::optional<float> frequency;  // read as a frequency answer; nullopt: refused
    bool out_of_step = false;       // not an answer to the read: a port error
  };
  const Case cases[] = {
      {"145.5", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD}, 145.5f},
      {"a blank memory", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0xFF, 0xFD}, 0.0f},
      {"stray bytes first",
       {0x00, 0x7F, 0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD},
       145.5f},
      {"NG", {0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD}, std::nullopt},
      {"the echo of the read", {0xFE, 0xFE, 0x08, 0xF1, 0x03, 0xFD}, 0.0f, true},
      {"another command's answer", {0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD}, 0.0f, true},
      {"fewer than five digit pairs",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0xFD},
       0.0f,
       true},
      {"no data", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0xFD}, 0.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram program;
    program.fakes.port.Queue(c.frame);
    program.fakes.keyboard.Type("k");  // for an NG screen
    if (c.out_of_step) {
      EXPECT_THROW(ReadFrequencyAnswer(program.state), PortError);
      continue;
    }
    EXPECT_EQ(ReadFrequencyAnswer(program.state), c.frequency);
    const bool refused = !c.frequency;
    EXPECT_EQ(program.fakes.keyboard.Remaining(), refused ? 0u : 1u) << "an NG screen waits";
    EXPECT_EQ(program.state.link.last_message_back, refused ? " FE FE F1 8 FA FD" : "");
  }
  // The mode answer by the same rules: a value, or NG.
  TestProgram program;
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0x04, 0x05, 0x02, 0xFD});
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD});
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0x04, 0xFD});
  program.fakes.keyboard.Type("k");
  EXPECT_EQ(ReadModeAnswer(program.state), kModeFmn);
  EXPECT_EQ(ReadModeAnswer(program.state), std::nullopt);
  EXPECT_THROW(ReadModeAnswer(program.state), PortError);
}

TEST(ReadFrequencyReply, LeavesThePartialSumWhenThePortFailsMidFrame) {
  TestProgram program;
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45});
  float frequency = 123.0f;
  EXPECT_THROW(ReadFrequencyReply(program.state, frequency), PortError);
  EXPECT_EQ(frequency, 45.5f);
}

TEST(ReadFrequencyReply, GivesUpOnAFrameWithoutAnEnd) {
  TestProgram program;
  program.fakes.port.Queue(Bytes(200, 0x11));
  float frequency = 0;
  EXPECT_THROW(ReadFrequencyReply(program.state, frequency), PortError);
}

TEST(ReadModeReply, TakesPositionSixThenLetsPositionSevenOverrideIt) {
  const std::vector<std::tuple<const char*, Bytes, ModeCode>> cases = {
      {"AM", {0x02}, kModeAm},
      {"FM", {0x05}, kModeFm},
      {"FMN", {0x05, 0x02}, kModeFmn},
      {"SSB", {0x05, 0x00}, kModeSsb},
      {"02 00 is SSB too", {0x02, 0x00}, kModeSsb},
      {"unknown", {0x01}, kModeNone},
      {"no data", {}, kModeNone},
      {"a later position changes nothing", {0x05, 0x01, 0x02}, kModeFm},
      {"a blank memory", {0xFF}, kModeNone},
      {"not BCD after FM", {0x05, 0xFF}, kModeNone},
  };
  for (const auto& [what, data, mode] : cases) {
    TestProgram program;
    Bytes frame = {0xFE, 0xFE, 0xF1, 0x08, 0x04};
    frame.insert(frame.end(), data.begin(), data.end());
    frame.push_back(0xFD);
    program.fakes.port.Queue(frame);
    ModeCode read = 9;
    ReadModeReply(program.state, read);
    EXPECT_EQ(read, mode) << what;
    EXPECT_TRUE(program.fakes.port.incoming.empty()) << what;
  }
  TestProgram stray;
  stray.fakes.port.Queue({0x11, 0x7F, 0xFE, 0xFE, 0xF1, 0x08, 0x04, 0x05, 0x02, 0xFD});
  ModeCode after_stray = 9;
  ReadModeReply(stray.state, after_stray);
  EXPECT_EQ(after_stray, kModeFmn) << "stray bytes before the frame";
  TestProgram program;
  program.fakes.port.Queue({0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD});
  ModeCode read = 9;
  ReadModeReply(program.state, read);
  EXPECT_EQ(read, kModeNone);
}

TEST(ReadCurrentFrequencyMode, AsksForFrequencyThenModeReadingEachEchoFirst) {
  SimulatedReceiver radio;
  radio.receiver.SetMemory(36, 430.025, kModeFmn);
  radio.receiver.Receive(Bytes{0xFE, 0xFE, 0x08, 0xE0, 0x08, 0x36, 0xFD});
  float frequency = 0;
  ModeCode mode = 0;
  ReadCurrentFrequencyMode(radio.state, frequency, mode);
  EXPECT_EQ(frequency, 430.025f);
  EXPECT_EQ(mode, kModeFmn);
  EXPECT_EQ(radio.port.written(),
            (Bytes{0xFE, 0xFE, 0x08, 0xF1, 0x03, 0xFD, 0xFE, 0xFE, 0x08, 0xF1, 0x04, 0xFD}));
  EXPECT_TRUE(radio.port.incoming().empty());
}

TEST(SetFrequencyMode, SendsNothingOutsideTheReceiversRange) {
  for (float frequency : {24.9999f, 1000.0001f, 0.0f, -145.5f, 1296.2f, std::nanf("")}) {
    SimulatedReceiver radio;
    SetFrequencyMode(radio.state, frequency, kModeFm);
    EXPECT_TRUE(radio.port.written().empty()) << frequency;
  }
}

TEST(SetFrequencyMode, SetsTheFrequencyAndOnlyAModeFromOneToFour) {
  struct Case {
    float frequency;
    ModeCode mode;
    std::vector<Bytes> frames;
  };
  const std::vector<Case> cases = {
      {25.0f, kModeNone, {{0xFE, 0xFE, 0x08, 0xF1, 0x05, 0x00, 0x00, 0x00, 0x25, 0x00, 0xFD}}},
      {1000.0f, 7, {{0xFE, 0xFE, 0x08, 0xF1, 0x05, 0x00, 0x00, 0x00, 0x00, 0x10, 0xFD}}},
      {145.5f,
       kModeFmn,
       {{0xFE, 0xFE, 0x08, 0xF1, 0x05, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD},
        {0xFE, 0xFE, 0x08, 0xF1, 0x06, 0x05, 0x02, 0xFD}}},
  };
  for (const Case& set : cases) {
    SimulatedReceiver radio;
    SetFrequencyMode(radio.state, set.frequency, set.mode);
    EXPECT_EQ(radio.receiver.frames_received, set.frames) << set.frequency;
    EXPECT_DOUBLE_EQ(radio.receiver.frequency_mhz(), set.frequency);
    EXPECT_TRUE(radio.port.incoming().empty()) << "echo and answer both read";
  }
}

TEST(SetFrequencyMode, ShowsTheNgScreenWhenTheReceiverRefuses) {
  SimulatedReceiver radio;
  radio.receiver.faults.ng_commands = {0x05};
  radio.fakes.keyboard.Type("x");
  SetFrequencyMode(radio.state, 145.5f, kModeNone);
  EXPECT_EQ(radio.fakes.keyboard.Remaining(), 0u);
  EXPECT_NE(radio.fakes.screen.ToString().find("*** ERROR ***"), std::string::npos);
}

TEST(ScanCommandTest, EmptiesTheInputThenShowsTheEchoAndTheAnswer) {
  SimulatedReceiver radio;
  radio.port.incoming().assign({0x01, 0x02, 0x03, 0x04, 0x05});
  radio.fakes.screen.MoveTo(3, 1);
  radio.fakes.keyboard.Type("k");
  ScanCommandTest(radio.state);
  EXPECT_EQ(radio.port.written(), (Bytes{0xFE, 0xFE, 0x08, 0xF1, 0x0E, 0x42, 0xFD}));
  EXPECT_EQ(radio.fakes.screen.RowText(3).substr(0, 20), "FE FE 8 F1 E 42 FD  ");
  EXPECT_EQ(radio.fakes.screen.RowText(4).substr(0, 18), "FE FE F1 8 FB FD  ");
  EXPECT_EQ(radio.fakes.keyboard.Remaining(), 0u);
}

TEST(ScanCommandTest, ASilentReceiverIsAPortErrorForTheMenuToShow) {
  SimulatedReceiver radio;
  radio.receiver.faults.silence = sim::ReceiverFaults::Silence::kSilent;
  EXPECT_THROW(ScanCommandTest(radio.state), PortError);
}

}  // namespace
}  // namespace chanbox::testing
