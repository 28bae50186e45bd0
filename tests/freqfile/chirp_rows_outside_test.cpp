// A CSV with more rows than the receiver has memories, read only to look at it: the rows whose
// Location gives no memory are kept apart instead of refused, and the placement says where
// --offset and --renumber would put them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freqfile/chirp_csv.h"

namespace chanbox {
namespace {

std::string CsvFromLocation(int first, int count) {
  std::string text = "Location,Name,Frequency,Mode\r\n";
  for (int n = first; n < first + count; ++n) {
    text += std::to_string(n) + ",R" + std::to_string(n) + ",146." + std::to_string(100 + n % 900) +
            ",FM\r\n";
  }
  return text;
}

TEST(ChirpRowsOutside, AreKeptApartWhenAskedAndRefusedOtherwise) {
  const std::string text = CsvFromLocation(0, 186);
  const ChirpCsvImport refused = ParseChirpCsv(text);
  EXPECT_FALSE(refused.errors.empty()) << "a restore's reading is as strict as ever";
  EXPECT_TRUE(refused.outside.empty());

  ChirpNumbering keep;
  keep.keep_outside = true;
  const ChirpCsvImport kept = ParseChirpCsv(text, keep);
  EXPECT_TRUE(kept.errors.empty()) << kept.errors.front().text;
  ASSERT_EQ(kept.outside.size(), 87u);  // Location 0, and 100 to 185
  EXPECT_EQ(kept.outside.front().location, 0);
  EXPECT_EQ(kept.outside.front().line, 2);
  EXPECT_EQ(kept.outside.front().channel.comment.substr(0, 2), "R0");
  EXPECT_EQ(kept.outside.back().location, 185);
  EXPECT_EQ(kept.buffer[99].comment.substr(0, 3), "R99");

  keep.offset = 1;
  const ChirpCsvImport moved = ParseChirpCsv(text, keep);
  ASSERT_EQ(moved.outside.size(), 87u);
  EXPECT_EQ(moved.outside.front().location, 100) << "Location 99 moved by the offset";
  EXPECT_EQ(moved.buffer[1].comment.substr(0, 2), "R0");

  ChirpNumbering renumbered;
  renumbered.renumber = true;
  renumbered.keep_outside = true;
  const ChirpCsvImport rows = ParseChirpCsv(text, renumbered);
  EXPECT_TRUE(rows.errors.empty());
  ASSERT_EQ(rows.outside.size(), 87u);
  EXPECT_EQ(rows.outside.front().location, 100) << "the 100th row";

  // What is broken stays an error: a Location that is no number, one given twice.
  const ChirpCsvImport broken = ParseChirpCsv(
      "Location,Name,Frequency,Mode\r\nx,A,145.5,FM\r\n150,B,145.6,FM\r\n150,C,145.7,FM\r\n", keep);
  ASSERT_EQ(broken.errors.size(), 2u);
  EXPECT_EQ(broken.errors[1].text, "Location 151 is already given on line 3");
}

TEST(ChirpRowsOutside, ThePlacementFindsTheOffsetThatPlacesMost) {
  const struct {
    const char* what;
    std::vector<int> locations;
    int offset, placed, first, last, renumbered;
  } cases[] = {
      {"from 0: the file's first 99 rows", {}, 1, 99, 0, 98, 99},
      {"from 0, a few", {0, 1, 2}, 1, 3, 0, 2, 3},
      {"in place already", {1, 5, 99}, 0, 3, 1, 99, 3},
      // As the first refusal's advice has it: the highest Location to memory 99.
      {"beyond 99", {150, 160}, -61, 2, 150, 160, 2},
      {"a span wider than 99", {0, 200}, 1, 1, 0, 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> locations = c.locations;
    if (locations.empty()) {
      for (int n = 0; n < 186; ++n) locations.push_back(n);
    }
    const ChirpPlacement placement = PlaceChirpRows(locations);
    EXPECT_EQ(placement.rows, static_cast<int>(locations.size()));
    EXPECT_EQ(placement.offset, c.offset);
    EXPECT_EQ(placement.placed_by_offset, c.placed);
    EXPECT_EQ(placement.first_placed, c.first);
    EXPECT_EQ(placement.last_placed, c.last);
    EXPECT_EQ(placement.placed_by_renumber, c.renumbered);
  }
}

}  // namespace
}  // namespace chanbox
