// A chanbox.cfg that cannot be read as a speed and an editor command stops the start with a
// message naming the file, a non-zero status and the terminal given back; the file is left
// exactly as it was, so that the operator can look at it and mend it.

#include <gtest/gtest.h>
#include <termios.h>

#include <string>

#include "e2e/fault_session.h"
#include "e2e/pty_port.h"

namespace chanbox::e2e {
namespace {

struct BadSettingsCase {
  const char* name;
  std::string content;
  std::string shown = "chanbox.cfg";  // what the message must say
};
void PrintTo(const BadSettingsCase& value, std::ostream* out) { *out << value.name; }

class BadSettingsFileTest : public FaultTest,
                            public ::testing::WithParamInterface<BadSettingsCase> {};

TEST_P(BadSettingsFileTest, StopsTheStartWithAMessageNamingTheFileAndKeepsIt) {
  directory_.WriteFile("chanbox.cfg", GetParam().content);
  PtyPort port;
  terminal_.Start({kChanboxBinary, "--port", port.DevicePath()}, WorkingDirectory());
  std::optional<int> status = terminal_.WaitForExit();
  ASSERT_TRUE(status) << "the program did not stop\n" << terminal_.ScreenDump();
  EXPECT_FALSE(ExitedWith(*status, 0));
  EXPECT_TRUE(terminal_.Find(GetParam().shown)) << terminal_.ScreenDump();
  EXPECT_EQ(directory_.ReadFile("chanbox.cfg"), GetParam().content) << "the file was changed";
  EXPECT_EQ(terminal_.TerminalModes().c_lflag & (ICANON | ECHO),
            terminal_.InitialModes().c_lflag & (ICANON | ECHO));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BadSettingsFileTest,
    ::testing::Values(BadSettingsCase{"Empty", ""}, BadSettingsCase{"BlanksOnly", "   \r\n"},
                      BadSettingsCase{"Binary", std::string("\x7f"
                                                            "ELF\x02\x01\x01\0\0\0\0\0\x03\0>\0",
                                                            16)},
                      BadSettingsCase{"SpeedTooLarge", " 99999        vi\r\n"},
                      BadSettingsCase{"SpeedTooSmall", "-40000        vi\r\n"},
                      // Numbers the file can hold but no serial port takes: the file is blamed,
                      // not the port.
                      BadSettingsCase{"SpeedZero", " 0            vi\r\n",
                                      "chanbox.cfg holds the speed 0 bit/s, which chanbox cannot"},
                      BadSettingsCase{"SpeedNoPortTakes", " 12345        vi\r\n",
                                      "chanbox.cfg holds the speed 12345 bit/s"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chanbox::e2e
