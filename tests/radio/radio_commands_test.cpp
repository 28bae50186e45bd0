// The radio commands: the data codecs and the decoding of the receiver's data frames.

#include "radio/radio_commands.h"

#include <gtest/gtest.h>

#include <optional>

#include "radio/civ_frame.h"
#include "support/frequency_literal.h"

namespace chanbox::testing {
namespace {

const AnswerContext kContext{0x08, 0xF1, "/dev/ttyFAKE"};

TEST(MakeBcdTable, HoldsEachNumberInPackedBcd) {
  const BcdTable table = MakeBcdTable();
  EXPECT_EQ(table[0], 0x00);
  EXPECT_EQ(table[7], 0x07);
  EXPECT_EQ(table[45], 0x45);
  EXPECT_EQ(table[99], 0x99);
}

TEST(EncodeFrequency, CarriesSevenSignificantDigitsWithoutThoseBelow100Hz) {
  const std::vector<std::pair<Frequency, Bytes>> cases = {
      {145.5_MHz, {0x00, 0x00, 0x50, 0x45, 0x01}},
      {146.235_MHz, {0x00, 0x50, 0x23, 0x46, 0x01}},
      {25.0_MHz, {0x00, 0x00, 0x00, 0x25, 0x00}},
      {50.12345_MHz, {0x00, 0x34, 0x12, 0x50, 0x00}},  // the fifth decimal is dropped
      {999.9999_MHz, {0x00, 0x99, 0x99, 0x99, 0x09}},
      {1000.0_MHz, {0x00, 0x00, 0x00, 0x00, 0x10}},
      {145.0_MHz, {0x00, 0x00, 0x00, 0x45, 0x01}},
      {118.1_MHz, {0x00, 0x00, 0x10, 0x18, 0x01}},
      {430.0125_MHz, {0x00, 0x25, 0x01, 0x30, 0x04}},
      {99.99999_MHz, {0x00, 0x99, 0x99, 0x99, 0x00}},
  };
  for (const auto& [frequency, bytes] : cases) {
    EXPECT_EQ(EncodeFrequency(frequency), bytes) << frequency.MHzText(6);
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
  Frequency frequency;
};

TEST(FrequencyOfFrame, AddsPositionsSixToTenAndRefusesBytesThatAreNotBcd) {
  const std::vector<FrequencyFrameCase> cases = {
      {"145.5", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD}, 145.5_MHz},
      {"999.9999",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x99, 0x99, 0x99, 0x09, 0xFD},
       999.9999_MHz},
      {"1000", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x00, 0x00, 0x10, 0xFD}, 1000.0_MHz},
      {"1296.2", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x20, 0x96, 0x12, 0xFD}, 1296.2_MHz},
      {"hertz digits count",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x50, 0x00, 0x00, 0x25, 0x00, 0xFD},
       25.00005_MHz},
      {"NG carries no data", {0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD}, 0.0_MHz},
      {"a short frame gives what came",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0xFD},
       0.5_MHz},
      {"bytes after position 10 are ignored",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0x99, 0xFF, 0xFD},
       145.5_MHz},
      {"a blank memory", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0xFF, 0xFD}, 0.0_MHz},
      {"a nibble above 9 late in the frame",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x4A, 0x01, 0xFD},
       0.0_MHz},
      {"stray bytes before the frame do not shift it",
       {0x00, 0x11, 0x7F, 0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD},
       145.5_MHz},
      {"a high nibble above 9",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0xA1, 0xFD},
       0.0_MHz},
  };
  for (const FrequencyFrameCase& reply : cases) {
    EXPECT_EQ(FrequencyOfFrame(reply.frame), reply.frequency) << reply.what;
  }
}

TEST(DecodeDataAnswers, GiveTheValueOrARefusalAndTakeNothingElseForData) {
  struct Case {
    const char* what;
    Bytes frame;
    std::optional<Frequency> frequency;  // read as a frequency answer; nullopt: refused
    bool out_of_step = false;            // not an answer to the read: a port error
  };
  const Case cases[] = {
      {"145.5", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD}, 145.5_MHz},
      {"a blank memory", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0xFF, 0xFD}, 0.0_MHz},
      {"stray bytes first",
       {0x00, 0x7F, 0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD},
       145.5_MHz},
      {"NG", {0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD}, std::nullopt},
      {"the echo of the read", {0xFE, 0xFE, 0x08, 0xF1, 0x03, 0xFD}, 0.0_MHz, true},
      {"another command's answer", {0xFE, 0xFE, 0xF1, 0x08, 0xFB, 0xFD}, 0.0_MHz, true},
      {"fewer than five digit pairs",
       {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0x00, 0x00, 0x50, 0xFD},
       0.0_MHz,
       true},
      {"no data", {0xFE, 0xFE, 0xF1, 0x08, 0x03, 0xFD}, 0.0_MHz, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.out_of_step) {
      EXPECT_THROW(DecodeFrequencyAnswer(c.frame, kContext), PortError);
      continue;
    }
    EXPECT_EQ(DecodeFrequencyAnswer(c.frame, kContext), c.frequency);
  }
  // The mode answer by the same rules: a value, or NG.
  EXPECT_EQ(DecodeModeAnswer({0xFE, 0xFE, 0xF1, 0x08, 0x04, 0x05, 0x02, 0xFD}, kContext), kModeFmn);
  EXPECT_EQ(DecodeModeAnswer({0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD}, kContext), std::nullopt);
  EXPECT_THROW(DecodeModeAnswer({0xFE, 0xFE, 0xF1, 0x08, 0x04, 0xFD}, kContext), PortError);
  // Another receiver's answer is out of step, and the message names the device.
  try {
    DecodeFrequencyAnswer({0xFE, 0xFE, 0xF1, 0x10, 0x03, 0x00, 0x00, 0x50, 0x45, 0x01, 0xFD},
                          kContext);
    FAIL() << "taken";
  } catch (const PortError& error) {
    EXPECT_STREQ(error.what(), "The answer from /dev/ttyFAKE to command 3 is out of step with it");
  }
}

TEST(ModeOfFrame, TakesPositionSixThenLetsPositionSevenOverrideIt) {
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
    Bytes frame = {0xFE, 0xFE, 0xF1, 0x08, 0x04};
    for (uint8_t byte : data) frame.push_back(byte);  // insert() trips a GCC 12 warning
    frame.push_back(0xFD);
    EXPECT_EQ(ModeOfFrame(frame), mode) << what;
  }
  EXPECT_EQ(ModeOfFrame({0x11, 0x7F, 0xFE, 0xFE, 0xF1, 0x08, 0x04, 0x05, 0x02, 0xFD}), kModeFmn)
      << "stray bytes before the frame";
  EXPECT_EQ(ModeOfFrame({0xFE, 0xFE, 0xF1, 0x08, 0xFA, 0xFD}), kModeNone);
}

}  // namespace
}  // namespace chanbox::testing
