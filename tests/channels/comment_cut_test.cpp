// A comment is 160 bytes, and a cut never splits a UTF-8 character.

#include <gtest/gtest.h>

#include <string>

#include "channels/channel_buffer.h"

namespace chanbox {
namespace {

TEST(FitComment, CutsAt160BytesOrBeforeTheCharacterTheCutWouldSplit) {
  const std::string a159(159, 'a');
  const struct {
    const char* what;
    std::string text;
    std::string kept;  // before the filling spaces
  } cases[] = {
      {"ascii", std::string(170, 'z'), std::string(160, 'z')},
      {"two bytes across the cut", a159 + "\xC3\xA9", a159},
      {"two bytes before the cut", std::string(158, 'a') + "\xC3\xA9x",
       std::string(158, 'a') + "\xC3\xA9"},
      {"three bytes across", std::string(158, 'a') + "\xE2\x82\xAC", std::string(158, 'a')},
      {"four bytes across", std::string(157, 'a') + "\xF0\x9F\x93\xBB", std::string(157, 'a')},
      {"four bytes ending at the cut", std::string(156, 'a') + "\xF0\x9F\x93\xBB" + "b",
       std::string(156, 'a') + "\xF0\x9F\x93\xBB"},
      // Not UTF-8 (a PC code page): the bytes are cut where 160 falls.
      {"latin-1", a159 + "\xE9\xE9", a159 + "\xE9"},
      {"lone continuation bytes", a159 + "\xA9\xA9", a159 + "\xA9"},
      {"lead byte without its continuation", a159 + "\xC3x", a159 + "\xC3"},
      {"short", "hello", "hello"},
  };
  for (const auto& c : cases) {
    std::string expected = c.kept;
    expected.resize(kCommentLength, ' ');
    EXPECT_EQ(FitComment(c.text), expected) << c.what;
  }
}

}  // namespace
}  // namespace chanbox
