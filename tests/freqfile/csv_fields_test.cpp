// How a CSV field is quoted in a warning or an error: the terminal gets nothing to act on.

#include "freqfile/csv_fields.h"

#include <gtest/gtest.h>

#include <string>

namespace chanbox {
namespace {

TEST(Quoted, ShowsAFieldShortAndPrintable) {
  const struct {
    std::string field, quoted;
  } cases[] = {
      {"NFM", "\"NFM\""},
      {"\x1b[2J\x07", "\"?[2J?\""},
      {"\xC2\x9B"
       "31m \x9B"
       "1m \xFF",
       "\"?31m ?1m ?\""},  // C1 as a character and as a byte
      {"D\xC3\xA9partement", "\"D\xC3\xA9partement\""},
      {std::string(39, 'a') + "\xC3\xA9" + "z", "\"" + std::string(39, 'a') + "...\""},
      {std::string(50, 'b'), "\"" + std::string(40, 'b') + "...\""},
  };
  for (const auto& test : cases) EXPECT_EQ(Quoted(test.field), test.quoted) << test.field;
}

}  // namespace
}  // namespace chanbox
