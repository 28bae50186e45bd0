/*
 * Builds the exact text of a frequency file from numbered lines, for byte-for-byte comparison in
 * the tests. A single table describes the simulator's built-in memories; BuiltInMemoriesFile
 * renders it as it is, and a test can change a copy and render that with FrequencyFile.
 */
#include "e2e/expected_files.h"

#include <algorithm>

namespace chanbox::e2e {

std::string FrequencyFile(const FileLines& lines) {
  int last = 0;
  // The highest number sets the length, whatever the order of the lines: numbers 1 and 3 give
  // three lines, the second one empty. No lines at all give an empty file.
  for (const auto& [number, text] : lines) last = std::max(last, number);
  std::vector<std::string> file(static_cast<size_t>(last));
  // Numbers must start at 1, since 0 would index outside the vector. If a number occurs twice, the
  // later text wins.
  for (const auto& [number, text] : lines) file[static_cast<size_t>(number - 1)] = text;
  std::string content;
  for (const auto& line : file) content += line + "\r\n";
  return content;
}

const FileLines& BuiltInMemoryLines() {
  static const FileLines lines = {
      {1, "118.1000\tAM"},     {2, "118.7000\tAM"},   {3, "119.2500\tAM"},
      {4, "120.5000\tAM"},     {5, "121.5000\tAM"},   {6, "122.8000\tAM"},
      {7, "123.4500\tAM"},     {8, "124.3250\tAM"},   {9, "125.8000\tAM"},
      {10, "127.7250\tAM"},    {11, "129.9000\tAM"},  {12, "132.3500\tAM"},
      {13, "135.9750\tAM"},    {16, "144.8000\tFM"},  {17, "145.0000\tFM"},
      {18, "145.2125\tFM"},    {19, "145.5000\tFM"},  {20, "145.6000\tFM"},
      {21, "145.6500\tFM"},    {22, "145.7125\tFM"},  {23, "145.7750\tFM"},
      {26, "156.3000\tFM"},    {27, "156.5250\tFM"},  {28, "156.6500\tFM"},
      {29, "156.8000\tFM"},    {30, "157.1000\tFM"},  {31, "160.6500\tFM"},
      {32, "161.9750\tFM"},    {33, "162.0250\tFM"},  {36, "430.0250\tFMN"},
      {37, "433.5000\tFMN"},   {38, "434.0000\tFMN"}, {39, "438.6500\tFMN"},
      {40, "439.0500\tFMN"},   {41, "439.2625\tFMN"}, {44, "%1296.2000\tSSB"},
      {45, "%1297.5000\tFMN"}, {47, " 28.5000\tSSB"}, {48, " 50.2000\tSSB"},
      {49, "144.3000\tSSB"},   {50, "432.2000\tSSB"}, {80, "121.5000\tAM"},
      {81, "243.0000\tAM"},    {82, "156.8000\tFM"},  {83, "145.5000\tFM"},
      {84, "433.5000\tFMN"},   {85, "118.1000\tAM"},  {86, "162.0250\tFM"},
      {87, "438.9250\tFMN"},   {88, "430.9125\tFMN"}, {90, " 27.1850\tAM"},
  };
  return lines;
}

std::string BuiltInMemoriesFile() { return FrequencyFile(BuiltInMemoryLines()); }

}  // namespace chanbox::e2e
