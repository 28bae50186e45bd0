// What chanbox writes for CHIRP, held against the rules CHIRP applies when it loads a CSV,
// written out here on their own: the columns and their order, a Frequency in whole hertz on the
// raster of its TStep, mode names and tone fields from CHIRP's own lists.

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <string>
#include <vector>

#include "freqfile/chirp_csv.h"
#include "support/frequency_literal.h"

namespace chanbox {
namespace {

const std::vector<std::string> kChirpColumns = {
    "Location",  "Name",     "Frequency",    "Duplex",     "Offset",    "Tone",     "rToneFreq",
    "cToneFreq", "DtcsCode", "DtcsPolarity", "RxDtcsCode", "CrossMode", "Mode",     "TStep",
    "Skip",      "Power",    "Comment",      "URCALL",     "RPT1CALL",  "RPT2CALL", "DVCODE"};

const std::vector<std::string> kChirpModes = {
    "WFM", "FM",  "NFM",  "AM",  "NAM", "DV",   "USB",   "LSB", "CW",   "RTTY", "DIG",
    "PKT", "NCW", "NCWR", "CWR", "P25", "Auto", "RTTYR", "FSK", "FSKR", "DMR",  "DN"};
const std::vector<std::string> kChirpTones = {
    "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",  "88.5",  "91.5",
    "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8", "118.8", "123.0", "127.3",
    "131.8", "136.5", "141.3", "146.2", "151.4", "156.7", "159.8", "162.2", "165.5", "167.9",
    "171.3", "173.8", "177.3", "179.9", "183.5", "186.2", "189.9", "192.8", "196.6", "199.5",
    "203.5", "206.5", "210.7", "218.1", "225.7", "229.1", "233.6", "241.8", "250.3", "254.1"};
const std::vector<std::string> kChirpDtcsCodes = {
    "023", "025", "026", "031", "032", "036", "043", "047", "051", "053", "054", "065", "071",
    "072", "073", "074", "114", "115", "116", "122", "125", "131", "132", "134", "143", "145",
    "152", "155", "156", "162", "165", "172", "174", "205", "212", "223", "225", "226", "243",
    "244", "245", "246", "251", "252", "255", "261", "263", "265", "266", "271", "274", "306",
    "311", "315", "325", "331", "332", "343", "346", "351", "356", "364", "365", "371", "411",
    "412", "413", "423", "431", "432", "445", "446", "452", "454", "455", "462", "464", "465",
    "466", "503", "506", "516", "523", "526", "532", "546", "565", "606", "612", "624", "627",
    "631", "632", "654", "662", "664", "703", "712", "723", "731", "732", "734", "743", "754"};
const std::vector<std::string> kChirpDuplexes = {"", "+", "-", "split", "off"};
const std::vector<std::string> kChirpToneModes = {"", "Tone", "TSQL", "DTCS", "Cross"};
const std::vector<std::string> kChirpPolarities = {"NN", "NR", "RN", "RR"};
const std::vector<std::string> kChirpCrossModes = {
    "Tone->Tone", "Tone->DTCS", "DTCS->Tone", "DTCS->", "->Tone", "->DTCS", "DTCS->DTCS", "Tone->"};

bool OneOf(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// CHIRP keeps frequencies in whole hertz: the MHz field with at most six decimals.
std::optional<int64_t> Hertz(const std::string& mhz) {
  size_t point = mhz.find('.');
  std::string decimals = point == std::string::npos ? "" : mhz.substr(point + 1);
  if (decimals.size() > 6) return std::nullopt;
  std::string digits = mhz.substr(0, point) + decimals + std::string(6 - decimals.size(), '0');
  int64_t hertz = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), hertz);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return hertz;
}

// CHIRP's reach test for each step: a whole multiple of the step, and for 8.33 kHz one of the
// three points CHIRP puts in each 25 kHz.
bool ReachedBy(int64_t hertz, const std::string& step) {
  if (step == "8.33") {
    int64_t past = hertz % 25000;
    return past == 0 || past == 8330 || past == 16660;
  }
  const std::vector<std::pair<std::string, int64_t>> steps = {
      {"2.50", 2500},   {"5.00", 5000},   {"6.25", 6250},    {"10.00", 10000},
      {"12.50", 12500}, {"15.00", 15000}, {"20.00", 20000},  {"25.00", 25000},
      {"30.00", 30000}, {"50.00", 50000}, {"100.00", 100000}};
  for (const auto& [text, size] : steps) {
    if (text == step) return hertz % size == 0;
  }
  return false;  // a TStep CHIRP does not know
}

// Every way in which CHIRP would refuse the row, empty when it takes it.
std::vector<std::string> ChirpRefusals(const std::vector<std::string>& header,
                                       const std::vector<std::string>& row) {
  std::vector<std::string> refusals;
  if (row.size() != header.size()) return {"the row has not one field per column"};
  auto field = [&](const std::string& column) {
    return row[static_cast<size_t>(std::find(header.begin(), header.end(), column) -
                                   header.begin())];
  };
  std::optional<int64_t> hertz = Hertz(field("Frequency"));
  if (!hertz || *hertz <= 0) refusals.push_back("Frequency " + field("Frequency"));
  if (hertz && !ReachedBy(*hertz, field("TStep"))) {
    refusals.push_back("Unable to calculate the required tuning step: " + field("Frequency") +
                       " is not on the " + field("TStep") + " kHz raster");
  }
  const std::pair<std::string, const std::vector<std::string>*> lists[] = {
      {"Mode", &kChirpModes},           {"Duplex", &kChirpDuplexes},
      {"Tone", &kChirpToneModes},       {"rToneFreq", &kChirpTones},
      {"cToneFreq", &kChirpTones},      {"DtcsCode", &kChirpDtcsCodes},
      {"RxDtcsCode", &kChirpDtcsCodes}, {"DtcsPolarity", &kChirpPolarities},
      {"CrossMode", &kChirpCrossModes}};
  for (const auto& [column, list] : lists) {
    if (!OneOf(*list, field(column))) refusals.push_back(column + " " + field(column));
  }
  if (!Hertz(field("Offset"))) refusals.push_back("Offset " + field("Offset"));
  return refusals;
}

TEST(ChirpCsvExport, ChirpTakesEveryRowOnEveryRasterWithTheLargestStep) {
  const struct {
    Frequency mhz;
    ModeCode mode;
    const char* step;
  } cases[] = {
      {145.5_MHz, kModeFm, "100.00"},    {162.55_MHz, kModeFm, "50.00"},
      {145.02_MHz, kModeFm, "30.00"},    {145.025_MHz, kModeFm, "25.00"},
      {145.04_MHz, kModeFm, "20.00"},    {145.035_MHz, kModeFm, "15.00"},
      {145.2125_MHz, kModeFm, "12.50"},  {145.01_MHz, kModeFm, "10.00"},
      {118.00833_MHz, kModeAm, "8.33"},  {118.01666_MHz, kModeAm, "8.33"},
      {446.00625_MHz, kModeFmn, "6.25"}, {27.185_MHz, kModeAm, "5.00"},
      {145.0075_MHz, kModeSsb, "2.50"},  {1296.2_MHz, kModeSsb, "100.00"},
      {439.2625_MHz, kModeFmn, "12.50"}, {156.525_MHz, kModeFm, "25.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mhz.MHzText(6));
    ChannelBuffer buffer(kChirpMemories);
    buffer[1] = Channel{c.mhz, c.mode, FitComment("x")};
    CsvRecords records = ParseCsvRecords(FormatChirpCsv(buffer).text);
    ASSERT_EQ(records.records.size(), 2u);
    const std::vector<std::string>& header = records.records[0].fields;
    EXPECT_EQ(header, kChirpColumns);
    EXPECT_EQ(ChirpRefusals(header, records.records[1].fields), std::vector<std::string>{});
    EXPECT_EQ(records.records[1].fields[13], c.step);
  }
}

TEST(ChirpCsvExport, AFrequencyOnNoRasterGetsFiveKilohertz) {
  // 100 Hz off every raster; and 8.33 and 6.25 kHz channels as a frequency file's four
  // decimals hold them, 30 and 50 Hz off CHIRP's points, also above 512 MHz, where a
  // single-precision float could not tell them from the points.
  for (Frequency mhz :
       {145.0001_MHz, 118.0083_MHz, 446.0063_MHz, 512.0062_MHz, 1000.0083_MHz, 1296.2001_MHz}) {
    ChannelBuffer buffer(kChirpMemories);
    buffer[1] = Channel{mhz, kModeAm, FitComment("")};
    CsvRecords records = ParseCsvRecords(FormatChirpCsv(buffer).text);
    ASSERT_EQ(records.records.size(), 2u);
    EXPECT_EQ(records.records[1].fields[2], mhz.MHzText(6)) << "the channel, not a point";
    EXPECT_EQ(records.records[1].fields[13], "5.00") << mhz.MHzText(6);
  }
}

}  // namespace
}  // namespace chanbox
