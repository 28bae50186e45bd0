/*
 * Lists a fake file system and checks that names ending in .frq in any case are kept, while other
 * names and directories are left out.
 */
#include "freqfile/frequency_file_listing.h"

#include <gtest/gtest.h>

#include "support/fakes.h"

namespace chanbox::testing {
namespace {

TEST(FrequencyFileNames, FrequencyFilesInAnyCaseSortedWithTheirRealNames) {
  FakeFileSystem files;
  for (const char* name : {"scan.frq", "Scan.FRQ", "my list.frq", "b.Frq", "notes.txt", "frq",
                           "old.frq.bak", ".hidden.frq", "chanbox.cfg"}) {
    files.files[name] = "";
  }
  files.directories = {"archive.frq"};
  // Sorting goes by byte value, so Scan.FRQ comes before b.Frq.
  EXPECT_EQ(FrequencyFileNames(files), (std::vector<std::string>{".hidden.frq", "Scan.FRQ", "b.Frq",
                                                                 "my list.frq", "scan.frq"}));
}

}  // namespace
}  // namespace chanbox::testing
