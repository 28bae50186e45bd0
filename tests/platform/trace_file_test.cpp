#include "platform/trace_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "base/failure.h"
#include "platform/real_file_system.h"

namespace chanbox {
namespace {

namespace fs = std::filesystem;

class TraceFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "chanbox-trace-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    directory_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(directory_, ignored);
  }
  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path directory_;
};

TEST_F(TraceFileTest, ANewFileIsPrivateAndAnOldOneIsAppendedTo) {
  const fs::path path = directory_ / "trace.log";
  const mode_t old_mask = umask(0);  // the file's own mode, not the umask, keeps others out
  {
    TraceFile trace(path.string());
    trace.WriteLine("first");
  }
  umask(old_mask);
  struct stat status {};
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  {
    TraceFile trace(path.string());
    trace.WriteLine("second");
    // Each line is in the file as soon as it is written: nothing waits in a buffer.
    EXPECT_EQ(Read(path), "first\nsecond\n");
  }
  EXPECT_EQ(Read(path), "first\nsecond\n");
}

TEST_F(TraceFileTest, AFileThatCannotBeOpenedIsNamedWithWhy) {
  const fs::path path = directory_ / "missing" / "trace.log";
  try {
    TraceFile trace(path.string());
    ADD_FAILURE() << "opened";
  } catch (const Failure& failure) {
    EXPECT_EQ(std::string(failure.what()),
              "Cannot open the trace file " + path.string() + ": No such file or directory");
  }
}

TEST_F(TraceFileTest, AFullDiskStopsTheTraceAndSaysWhy) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  TraceFile trace("/dev/full");
  trace.WriteLine("lost");
  EXPECT_EQ(trace.StopReason(), "No space left on device");
  EXPECT_FALSE(trace.ToStandardError());
  EXPECT_TRUE(TraceFile("-").ToStandardError());
}

TEST(LocalTime, IsToTheMillisecondWithItsZone) {
  EXPECT_TRUE(
      std::regex_match(LocalTimeText(), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3})")))
      << LocalTimeText();
  EXPECT_TRUE(std::regex_match(LocalTimeZoneText(), std::regex(R"(UTC[+-]\d\d:\d\d)")))
      << LocalTimeZoneText();
}

}  // namespace
}  // namespace chanbox
