// A save that the disk refuses, end to end on a real file system: a full one and a read-only
// one. The operator is told what failed, the old file stays whole, no temporary file is left,
// the buffer is kept, and once the disk takes files again the same save works.
//
// Both disks are tmpfs mounts made for the test, which needs root (CI runs as root); without the
// privilege to mount the cases are skipped, saying so.

#include <errno.h>
#include <gtest/gtest.h>
#include <sys/mount.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "e2e/fault_session.h"
#include "e2e/pty_port.h"

namespace chanbox::e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kDiskSize = "size=256k";

// A small tmpfs of its own, unmounted at the end.
class SmallDisk {
 public:
  explicit SmallDisk(const std::string& path) : path_(path) {
    fs::create_directory(path_);
    if (mount("tmpfs", path_.c_str(), "tmpfs", 0, kDiskSize) == 0) {
      mounted_ = true;
    } else {
      why_not_ = std::strerror(errno);
    }
  }
  ~SmallDisk() {
    if (mounted_) umount2(path_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  bool mounted_ = false;
  std::string why_not_;
};

// Ways to make the disk refuse the save, and to undo it. Each returns an error text, empty when
// it worked.
std::string FillUp(const std::string& disk) {
  std::ofstream filler(disk + "/filler", std::ios::binary);
  const std::string block(4096, 'x');
  for (int written = 0; filler && written < 1024; ++written) filler << block << std::flush;
  return fs::space(disk).available < 4096 ? "" : "the disk did not fill up";
}
std::string MakeRoom(const std::string& disk) {
  return fs::remove(disk + "/filler") ? "" : "the filler could not be removed";
}
std::string MakeReadOnly(const std::string& disk) {
  if (mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, kDiskSize) == 0) return "";
  return std::string("remount read-only: ") + std::strerror(errno);
}
std::string MakeWritable(const std::string& disk) {
  if (mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT, kDiskSize) == 0) return "";
  return std::string("remount read-write: ") + std::strerror(errno);
}

struct RefusingDiskCase {
  const char* name;
  std::string (*spoil)(const std::string& disk);
  std::string (*mend)(const std::string& disk);
  const char* reason;  // as the operator reads it
};
void PrintTo(const RefusingDiskCase& value, std::ostream* out) { *out << value.name; }

std::set<std::string> EntriesOf(const std::string& directory) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(directory)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

class RefusingDiskTest : public FaultTest,
                         public ::testing::WithParamInterface<RefusingDiskCase> {};

TEST_P(RefusingDiskTest, ShowsWhyKeepsTheOldFileAndTheBufferAndSavesOnceItCan) {
  SmallDisk disk(directory_.PathOf("disk"));
  if (!disk.mounted()) GTEST_SKIP() << "mounting a tmpfs needs root: " << disk.why_not();
  working_directory_ = disk.path();
  // The old file is an older save of the same channels, written by hand: what a failed save
  // must not touch.
  const std::string old_file = "145.5 fm old copy\r\n";
  std::ofstream(disk.path() + "/memories.frq", std::ios::binary) << ReceiverMemoriesFile();
  std::ofstream(disk.path() + "/chanbox.cfg", std::ios::binary) << SettingsFileBytes(9600);
  PtyPort port;
  ASSERT_TRUE(StartProgram(port.DevicePath()));
  ASSERT_TRUE(LoadFile("memories"));
  std::ofstream(disk.path() + "/memories.frq", std::ios::binary | std::ios::trunc) << old_file;
  ASSERT_EQ(GetParam().spoil(disk.path()), "");
  const std::set<std::string> entries = EntriesOf(disk.path());
  ASSERT_TRUE(SaveAs("memories"));
  EXPECT_TRUE(ShowsTextAnywhere(terminal_, "memories.frq"));
  EXPECT_TRUE(ShowsTextAnywhere(terminal_, GetParam().reason));
  ASSERT_TRUE(MenuComesBack());
  EXPECT_TRUE(ShowsCentered(terminal_, 3, "Current frequency file: memories.frq"));
  EXPECT_TRUE(BufferScreenShows(ReceiverMemoriesFile()));
  std::ifstream kept(disk.path() + "/memories.frq", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), old_file);
  EXPECT_EQ(EntriesOf(disk.path()), entries) << "a failed save left a file behind";

  ASSERT_EQ(GetParam().mend(disk.path()), "");
  EXPECT_EQ(SavedBuffer(), ReceiverMemoriesFile()) << "the buffer saves once the disk takes it";
  EXPECT_TRUE(Quits());
}

INSTANTIATE_TEST_SUITE_P(
    Disks, RefusingDiskTest,
    ::testing::Values(RefusingDiskCase{"FullDisk", &FillUp, &MakeRoom, "No space left on device"},
                      RefusingDiskCase{"ReadOnlyDisk", &MakeReadOnly, &MakeWritable,
                                       "Read-only file system"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace chanbox::e2e
