/*
 * Table-driven checks of two number helpers: one reads a decimal number from the start of a text
 * and tells how many characters belong to it, the other rounds a double to an int.
 */
#include "base/number_text.h"

#include <gtest/gtest.h>

#include <limits>

namespace chanbox {
namespace {

// An empty value marks text that must give no number. For those rows consumed is not compared, as
// the loop moves on before the length check.
struct LeadingNumberCase {
  const char* text;
  std::optional<double> value;
  size_t consumed;
};

TEST(ParseLeadingNumber, ReadsTheNumberAtTheStartAndSaysHowMuchItTook) {
  const LeadingNumberCase cases[] = {
      {"9600", 9600, 4},
      {"-300", -300, 4},
      {"+12", 12, 3},
      {"2.6", 2.6, 3},
      {".5", 0.5, 2},
      {"5.", 5, 2},
      {"1x", 1, 1},
      {"4.5 rest", 4.5, 3},
      {"1e3", 1000, 3},
      {"2.5E-1", 0.25, 6},
      {"2e", 2, 1},  // an exponent without digits is not part of the number
      {"2e+", 2, 1},
      {"7,5", 7, 1},  // the decimal point is always "."
      {"1e999", std::numeric_limits<double>::infinity(), 5},
      {"1e-999", 0, 6},
      {"", std::nullopt, 0},
      {"x1", std::nullopt, 0},
      {" 1", std::nullopt, 0},  // blanks are the caller's to skip
      {"-", std::nullopt, 0},
      {".", std::nullopt, 0},
      {"-.e5", std::nullopt, 0},
  };
  for (const LeadingNumberCase& c : cases) {
    std::optional<LeadingNumber> number = ParseLeadingNumber(c.text);
    ASSERT_EQ(number.has_value(), c.value.has_value()) << '"' << c.text << '"';
    if (!number) continue;
    // Doubles are compared exactly, so "2.6" must give the very double the literal 2.6 has;
    // infinity equals infinity here.
    EXPECT_EQ(number->value, *c.value) << '"' << c.text << '"';
    EXPECT_EQ(number->length, c.consumed) << '"' << c.text << '"';
  }
}

// Values beyond int's range end at its limits and NaN gives 0, where a bare cast would be
// undefined behaviour. 32767.5 lies between 32767 and 32768 and goes to the even one, past the
// 16-bit range.
TEST(RoundHalfEven, RoundsToNearestAndHalvesToTheEvenNeighbour) {
  const struct {
    double value;
    int rounded;
  } cases[] = {{2.6, 3},
               {2.4, 2},
               {4.5, 4},
               {3.5, 4},
               {0.5, 0},
               {-0.5, 0},
               {-1.5, -2},
               {-2.5, -2},
               {1.0, 1},
               {32767.5, 32768},
               {1e300, std::numeric_limits<int>::max()},
               {-1e300, std::numeric_limits<int>::min()},
               {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfEven(c.value), c.rounded) << c.value;
}

}  // namespace
}  // namespace chanbox
