#include "shell/options.h"

#include <gtest/gtest.h>

namespace chanbox {
namespace {

using Action = Options::Action;

TEST(ParseOptions, ReadsTheProgramsOptions) {
  const struct {
    std::vector<std::string> arguments;
    Action action;
    std::string port;
    bool simulate;
  } cases[] = {
      {{}, Action::kRun, "/dev/ttyS0", false},
      {{"--port", "/dev/ttyUSB0"}, Action::kRun, "/dev/ttyUSB0", false},
      {{"--port=/dev/ttyACM0"}, Action::kRun, "/dev/ttyACM0", false},
      {{"--simulate"}, Action::kRun, "/dev/ttyS0", true},
      {{"--help"}, Action::kHelp, "/dev/ttyS0", false},
      {{"--port", "/dev/ttyUSB0", "--help"}, Action::kHelp, "/dev/ttyUSB0", false},
      {{"--version"}, Action::kVersion, "/dev/ttyS0", false},
      {{"-p", "/dev/ttyUSB1"}, Action::kRun, "/dev/ttyUSB1", false},
      {{"-h"}, Action::kHelp, "/dev/ttyS0", false},
  };
  for (const auto& c : cases) {
    Options options = ParseOptions(c.arguments);
    EXPECT_EQ(options.action, c.action) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options.port, c.port) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options.simulate, c.simulate) << ::testing::PrintToString(c.arguments);
  }
}

TEST(ParseOptions, RefusesWhatItDoesNotKnowSayingWhat) {
  const struct {
    std::vector<std::string> arguments;
    std::string error;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"/dev/ttyUSB0"}, "unknown option /dev/ttyUSB0"},
      {{"--port"}, "--port needs a device"},
      {{"--port="}, "--port needs a device"},
      {{"--port", ""}, "--port needs a device"},
      {{"--simulate", "--port", "/dev/ttyUSB0"}, "--port and --simulate cannot be used together"},
      {{"--help", "--bogus"}, "unknown option --bogus"},
      {{"--bogus=x"}, "unknown option --bogus"},
      {{"-x"}, "unknown option -x"},
      {{"-p"}, "-p needs a device"},
      {{"/dev/ttyUSB0", "--bogus"}, "unknown option /dev/ttyUSB0"},
  };
  for (const auto& c : cases) {
    Options options = ParseOptions(c.arguments);
    EXPECT_EQ(options.action, Action::kUsageError) << ::testing::PrintToString(c.arguments);
    EXPECT_EQ(options.error, c.error) << ::testing::PrintToString(c.arguments);
  }
}

TEST(UsageText, NamesEveryOption) {
  std::string usage = UsageText();
  for (const char* option : {"--port DEVICE", "--simulate", "--help", "--version", "/dev/ttyS0"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(usage.back(), '\n');
}

}  // namespace
}  // namespace chanbox
