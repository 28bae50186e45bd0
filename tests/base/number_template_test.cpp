#include "base/number_template.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace chanbox {
namespace {

struct TemplateCase {
  const char* format;
  std::vector<double> values;
  const char* expected;
};

void PrintTo(const TemplateCase& c, std::ostream* os) {
  *os << '"' << c.format << "\" with";
  for (double value : c.values) *os << ' ' << value;
}

class FormatTemplateTest : public ::testing::TestWithParam<TemplateCase> {};

TEST_P(FormatTemplateTest, FillsFieldsByTheTemplateRules) {
  const TemplateCase& c = GetParam();
  EXPECT_EQ(FormatTemplate(c.format, c.values), c.expected);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Fields, FormatTemplateTest,
    ::testing::Values(
        // A field ending in the point prints it with no decimals.
        TemplateCase{"##.", {5}, " 5."}, TemplateCase{"##.", {99}, "99."},
        // Decimals are rounded from the float's exact value, not from a widened error.
        TemplateCase{"###.####", {145.525f}, "145.5250"},
        TemplateCase{"###.####", {999.9999f}, "999.9999"},
        TemplateCase{"###.####", {50.12345f}, " 50.1235"},
        // A single 0 before the point when the integer part is 0.
        TemplateCase{"###.####", {0}, "  0.0000"}, TemplateCase{"###.####", {0.5}, "  0.5000"},
        // The minus sign takes a position, and overflows the field when none is left.
        TemplateCase{"###.####", {-5.25}, " -5.2500"},
        TemplateCase{"###.####", {-999.5}, "%-999.5000"},
        TemplateCase{"###.####", {-0.00001}, "  0.0000"},
        // Too wide: "%" and the value in the width it needs, also after rounding up.
        TemplateCase{"###.####", {1000}, "%1000.0000"},
        TemplateCase{"###.####", {999.99999}, "%1000.0000"},
        TemplateCase{"###.####", {1296}, "%1296.0000"},
        // Whole-number fields round, a half to the even neighbour.
        TemplateCase{"#", {4}, "4"}, TemplateCase{"#", {2.5}, "2"}, TemplateCase{"#", {3.5}, "4"},
        TemplateCase{"#", {10}, "%10"}, TemplateCase{"#", {-1}, "%-1"},
        // Absurdly large values and non-numbers stay short.
        TemplateCase{"###.####", {1e7}, "%1E+07"},
        TemplateCase{"###.####", {12345678}, "%1.234568E+07"},
        TemplateCase{"###.####", {-3e30}, "%-3E+30"}, TemplateCase{"###.####", {kInf}, "%INF"},
        TemplateCase{"###.####", {-kInf}, "%-INF"},
        TemplateCase{"###.####", {std::nan("")}, "%NAN"}));

INSTANTIATE_TEST_SUITE_P(
    Lines, FormatTemplateTest,
    ::testing::Values(TemplateCase{"##. ###.####~#", {1, 145.5, 2}, " 1. 145.5000~2"},
                      TemplateCase{"##. ###.####~#", {12, 1000, 4}, "12. %1000.0000~4"},
                      TemplateCase{"##. ###.####~#", {3, 145.5, 10}, " 3. 145.5000~%10"},
                      TemplateCase{"Memory:##  ###.####Mhz", {7, 0}, "Memory: 7    0.0000Mhz"},
                      TemplateCase{
                          "Memory:##  ###.####Mhz", {99, 1296}, "Memory:99  %1296.0000Mhz"},
                      // Literals around and between fields; a point not after '#' is a literal.
                      TemplateCase{"[.#]", {3}, "[.3]"},
                      // No value left for a field: the line ends before it.
                      TemplateCase{"##. ###.####~#", {5}, " 5. "}));

// An exact value (a frequency's hertz) is rounded exactly, a half away from zero, with the
// same field rules as any other value.
TEST(FormatTemplateExact, RoundsExactValuesExactlyInTheSameFields) {
  const struct {
    const char* format;
    ExactDecimal value;
    const char* expected;
  } cases[] = {
      {"###.####", {145'525'000, 6}, "145.5250"},
      {"###.####", {50'123'450, 6}, " 50.1235"},
      {"###.####", {50'123'449, 6}, " 50.1234"},
      {"###.####", {999'999'950, 6}, "%1000.0000"},
      {"###.####", {-40, 6}, "  0.0000"},
      {"###.####", {-5'250'000, 6}, " -5.2500"},
      {"###.####", {12'345'678'900'000, 6}, "%1.234568E+07"},
      {"##.", {5, 0}, " 5."},
      {"#.###", {25, 1}, "2.500"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatTemplate(c.format, {TemplateValue(c.value)}), c.expected) << c.format;
  }
  EXPECT_EQ(FormatTemplate("##. ###.####~#",
                           {TemplateValue(1.0), TemplateValue(ExactDecimal{1'296'200'000, 6}),
                            TemplateValue(4.0)}),
            " 1. %1296.2000~4");
}

}  // namespace
}  // namespace chanbox
