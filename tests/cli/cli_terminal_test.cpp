#include "cli/cli_terminal.h"

#include <gtest/gtest.h>

namespace chanbox {
namespace {

TEST(CliTerminal, OnlyAPlainYesConfirms) {
  for (const char* yes : {"y", "Y", "yes", "YES", " y \r", "Yes\t"}) EXPECT_TRUE(IsYes(yes)) << yes;
  for (const char* no : {"", "n", "no", "yes please", "ye", "y y", "j", "\x1B"}) {
    EXPECT_FALSE(IsYes(no)) << no;
  }
}

}  // namespace
}  // namespace chanbox
