#include <gtest/gtest.h>

#include "support/fakes.h"

namespace chanbox::testing {

TEST(ScreenGrid, WrapsAtColumn80AndScrollsAtTheBottom) {
  ScreenGrid screen;
  screen.MoveTo(25, 79);
  screen.Write("abc");
  EXPECT_EQ(screen.TextAt(24, 79, 2), "ab");
  EXPECT_EQ(screen.TextAt(25, 1, 1), "c");
  EXPECT_EQ(screen.CursorColumn(), 2);
}

}  // namespace chanbox::testing
