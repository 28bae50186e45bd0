// The command line's output streams: what reaches the terminal holds no command for it.

#include "cli/printable_stream.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace chanbox {
namespace {

TEST(PrintableStreamBuffer, ReplacesControlsAndStrayBytesAndKeepsLineEnds) {
  std::ostringstream terminal;
  PrintableStreamBuffer filter(terminal.rdbuf());
  std::ostream out(&filter);
  out << "chanbox: Cannot open /dev/ttyUSB0: it is in use by "
      << "\x1b]2;owned\x07\x1b[2J"
      << " (process 42)\n";
  out << "\rfake message" << std::flush;  // a name that would write over the line
  out << "caf\xE9 \xC2\x9B Z\xC3\xBCrich\n";
  EXPECT_EQ(terminal.str(),
            "chanbox: Cannot open /dev/ttyUSB0: it is in use by ?]2;owned??[2J (process 42)\n"
            "?fake message"
            "caf? ? Z\xC3\xBCrich\n");
}

TEST(PrintableStreamBuffer, ACharacterWrittenInPiecesIsJudgedWhole) {
  std::ostringstream terminal;
  PrintableStreamBuffer filter(terminal.rdbuf());
  std::ostream out(&filter);
  out << "Z\xC3";
  out << "\xBC" << 'r' << "ich";
  out.put('\n');
  EXPECT_EQ(terminal.str(), "Z\xC3\xBCrich\n");
  out << "end";
  EXPECT_EQ(terminal.str(), "Z\xC3\xBCrich\n") << "held until a line end or a flush";
  out.flush();
  EXPECT_EQ(terminal.str(), "Z\xC3\xBCrich\nend");
}

}  // namespace
}  // namespace chanbox
