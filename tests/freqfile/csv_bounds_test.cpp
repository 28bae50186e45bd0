// The CSV reader stops at its bounds with an error on the line where it stopped, so that no
// input can make it hold more than a few megabytes.

#include <gtest/gtest.h>

#include <string>

#include "freqfile/chirp_csv.h"

namespace chanbox {
namespace {

std::string Rows(size_t count, const std::string& row) {
  std::string text;
  for (size_t n = 0; n < count; ++n) text += row + "\r\n";
  return text;
}

TEST(CsvBounds, RecordsAndFieldsUpToTheBoundAreReadAndTheNextOneStops) {
  // A run of n commas separates n + 1 empty fields, so one comma fewer than the bound gives
  // exactly kMaxCsvFields fields, and one more comma is the first to exceed it.
  const std::string fields64 = std::string(kMaxCsvFields - 1, ',');
  const struct {
    const char* what;
    std::string text;
    size_t records;
    std::optional<int> error_line;
  } cases[] = {
      {"records at the bound", Rows(kMaxCsvRecords, "a,b"), kMaxCsvRecords, std::nullopt},
      {"one record more", "\r\n" + Rows(kMaxCsvRecords + 5, "a,b"), kMaxCsvRecords,
       static_cast<int>(kMaxCsvRecords) + 2},
      {"fields at the bound", fields64 + "\r\nx", 2, std::nullopt},
      {"one field more", "x\r\n" + fields64 + ",\r\ny", 1, 2},
      {"endless commas", std::string(100000, ','), 0, 1},
  };
  for (const auto& c : cases) {
    CsvRecords parsed = ParseCsvRecords(c.text);
    EXPECT_EQ(parsed.records.size(), c.records) << c.what;
    // A mismatch has to end the test here, because the block below dereferences both optionals.
    ASSERT_EQ(parsed.error.has_value(), c.error_line.has_value()) << c.what;
    if (parsed.error) {
      EXPECT_EQ(parsed.error->line, *c.error_line) << c.what;
      EXPECT_NE(parsed.error->text.find("chanbox reads no further"), std::string::npos)
          << parsed.error->text;
    }
  }
  for (const CsvRecord& record : ParseCsvRecords(fields64 + "\r\n").records) {
    EXPECT_EQ(record.fields.size(), kMaxCsvFields);
  }
}

TEST(CsvBounds, AnImportStoppedByABoundIsAnError) {
  std::string text = std::string(kChirpCsvHeader) + "\r\n" + "1,,145.5," +
                     std::string(kMaxCsvFields, ',') + "FM\r\n";
  ChirpCsvImport imported = ParseChirpCsv(text);
  ASSERT_FALSE(imported.errors.empty());
  EXPECT_EQ(imported.errors.back().line, 2);
}

}  // namespace
}  // namespace chanbox
