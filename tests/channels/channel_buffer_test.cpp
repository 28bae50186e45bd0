#include "channels/channel_buffer.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "channels/memory_marks.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

TEST(ChannelBuffer, HoldsExactlyTheModelsNumbersMemoryZeroIncluded) {
  ChannelBuffer buffer(MemoryNumbers{0, 999});
  EXPECT_EQ(buffer.first(), 0);
  EXPECT_EQ(buffer.last(), 999);
  buffer[0].frequency = 145.5_MHz;
  buffer[999].frequency = 146.5_MHz;
  EXPECT_EQ(buffer[0].frequency, 145.5_MHz);
  EXPECT_FALSE(buffer[1].InUse());
  // A number outside is never another memory's channel.
  EXPECT_THROW(buffer[-1], std::out_of_range);
  EXPECT_THROW(buffer[1000], std::out_of_range);
  EXPECT_THROW(ChannelBuffer(MemoryNumbers{1, 99})[0], std::out_of_range);
  EXPECT_FALSE(ChannelBuffer(MemoryNumbers{1, 99}) == ChannelBuffer(MemoryNumbers{0, 98}));
}

TEST(MemoryMarks, MarkOnlyTheirOwnNumbers) {
  MemoryMarks marks = MemoryMarks::Unread(MemoryNumbers{0, 999}, {0, 100, 999});
  EXPECT_TRUE(marks.Marked(0));
  EXPECT_EQ(marks.With(MarkKind::kUnread), (std::vector<int>{0, 100, 999}));
  EXPECT_FALSE(marks.Marked(-1));
  EXPECT_FALSE(marks.Marked(1000));
  EXPECT_THROW(marks.Set(1000, MemoryMark{}), std::out_of_range);
  marks.Clear(-5, 100);
  EXPECT_EQ(marks.With(MarkKind::kUnread), std::vector<int>{999});
}

}  // namespace
}  // namespace chanbox
