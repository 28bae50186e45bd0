// Which channel each row of a CHIRP CSV goes to, and what the reader says when a Location is
// no channel: with the Locations as they stand, moved by --offset, or renumbered in file order.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "freqfile/chirp_csv.h"

namespace chanbox {
namespace {

// A CSV of CHIRP's newer kind (extra columns) with one row per Location, each row's Name
// the Location it was given, so that the test can see which row went where.
std::string CsvWithLocations(const std::vector<std::string>& locations) {
  std::string text = "Location,Name,Frequency,Duplex,Offset,Mode,TStep,Comment,Extra\r\n";
  for (const std::string& location : locations) {
    text += location + ",L" + location + ",145.500000,,0.000000,FM,12.50,,x\r\n";
  }
  return text;
}

std::vector<std::string> Numbers(int first, int last) {
  std::vector<std::string> numbers;
  for (int n = first; n <= last; ++n) numbers.push_back(std::to_string(n));
  return numbers;
}

// Channel -> the Location of the row in it, for the channels in use.
std::vector<std::pair<int, std::string>> Placement(const ChannelBuffer& buffer) {
  std::vector<std::pair<int, std::string>> placed;
  for (int n = kChirpMemories.first; n <= kChirpMemories.last; ++n) {
    if (!buffer[n].InUse()) continue;
    std::string comment = buffer[n].comment;
    placed.emplace_back(n, comment.substr(1, comment.find(' ') - 1));
  }
  return placed;
}

struct PlacementCase {
  const char* what;
  std::vector<std::string> locations;
  ChirpNumbering numbering;
  std::vector<std::pair<int, std::string>> placed;
};

TEST(ChirpCsvNumbering, PlacesEachRowInItsChannel) {
  const PlacementCase cases[] = {
      {"AsGiven", {"1", "5", "99"}, {}, {{1, "1"}, {5, "5"}, {99, "99"}}},
      {"OffsetFromZero", {"0", "1", "4"}, {false, 1}, {{1, "0"}, {2, "1"}, {5, "4"}}},
      {"NegativeOffset",
       {"101", "150", "198"},
       {false, -100},
       {{1, "101"}, {50, "150"}, {98, "198"}}},
      {"RenumberIgnoresTheLocations",
       {"0", "500", "x", "", "7"},
       {true, 0},
       {{1, "0"}, {2, "500"}, {3, "x"}, {4, ""}, {5, "7"}}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChirpCsvImport imported = ParseChirpCsv(CsvWithLocations(c.locations), c.numbering);
    ASSERT_TRUE(imported.errors.empty()) << imported.errors.front().text;
    EXPECT_EQ(Placement(imported.buffer), c.placed);
  }
  // Ninety-nine rows fill every memory.
  ChirpCsvImport full = ParseChirpCsv(CsvWithLocations(Numbers(0, 98)), {true, 0});
  EXPECT_TRUE(full.errors.empty());
  EXPECT_EQ(Placement(full.buffer).size(), 99u);
}

struct ErrorCase {
  const char* what;
  std::vector<std::string> locations;
  ChirpNumbering numbering;
  std::vector<LineNote> errors;
};

TEST(ChirpCsvNumbering, ALocationThatIsNoChannelSaysHowToGoOn) {
  const std::string renumber =
      "--renumber to place the rows in memories 1, 2, 3, ... in file order";
  const ErrorCase cases[] = {
      {"ExportFromZero",
       {"0", "1", "2"},
       {},
       {{2,
         "Location \"0\" is not a channel from 1 to 99; give --offset 1 to add 1 to every "
         "Location, or " +
             renumber}}},
      {"AboveNinetyNine",
       {"120", "130"},
       {},
       {{2,
         "Location \"120\" is not a channel from 1 to 99; give --offset -31 to add -31 to "
         "every Location, or " +
             renumber},
        {3, "Location \"130\" is not a channel from 1 to 99"}}},
      {"NoOffsetFits",
       {"0", "100"},
       {},
       {{2, "Location \"0\" is not a channel from 1 to 99; give " + renumber},
        {3, "Location \"100\" is not a channel from 1 to 99"}}},
      {"NotANumber",
       {"x"},
       {},
       {{2, "Location \"x\" is not a channel from 1 to 99; give " + renumber}}},
      {"TooManyRows",
       Numbers(0, 99),
       {},
       {{2,
         "Location \"0\" is not a channel from 1 to 99; the file has 100 rows in use, more "
         "than the 99 memories; keep at most 99 rows"}}},
      {"OffsetTooFar",
       {"0", "98", "99"},
       {false, 1},
       {{4, "Location \"99\" with --offset 1 gives 100, which is not a channel from 1 to 99"}}},
      // The first row left over is named, and only that one.
      {"RenumberOverNinetyNine",
       Numbers(1, 101),
       {true, 0},
       {{101, "this row is left over: --renumber places at most 99 rows, in memories 1 to 99"}}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChirpCsvImport imported = ParseChirpCsv(CsvWithLocations(c.locations), c.numbering);
    EXPECT_EQ(imported.errors, c.errors);
  }
}

TEST(ChirpCsvNumbering, ARepeatedLocationIsStillAnErrorAfterTheOffset) {
  ChirpCsvImport imported = ParseChirpCsv(CsvWithLocations({"0", "0"}), {false, 1});
  EXPECT_EQ(imported.errors, (std::vector<LineNote>{{3, "Location 1 is already given on line 2"}}));
}

}  // namespace
}  // namespace chanbox
