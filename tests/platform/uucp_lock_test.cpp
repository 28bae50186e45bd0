// The UUCP lock file, in a lock directory of the test's own.

#include "platform/uucp_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/serial_port.h"

namespace chanbox {
namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& path) {
  std::ifstream file(path);
  std::stringstream content;
  content << file.rdbuf();
  return content.str();
}

// The number of a process that has ended.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

std::string Padded(pid_t pid) {
  char text[16];
  std::snprintf(text, sizeof text, "%10d\n", static_cast<int>(pid));
  return text;
}

class UucpLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() /
                 ("chanbox-lock-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory_);
    fs::create_directories(directory_);
  }
  void TearDown() override { fs::remove_all(directory_); }
  std::vector<std::string> Directories() const { return {directory_.string()}; }
  fs::path LockPath() const { return directory_ / "LCK..ttyUSB0"; }

  fs::path directory_;
};

TEST(LockFileName, NamesTheDeviceAsTheOtherSerialProgramsDo) {
  EXPECT_EQ(LockFileName("/dev/ttyUSB0"), "LCK..ttyUSB0");
  EXPECT_EQ(LockFileName("/dev/pts/3"), "LCK..pts_3");
  EXPECT_EQ(LockFileName("ttyACM1"), "LCK..ttyACM1");
  // A stable name (/dev/serial/by-id/...) is locked as the device it leads to.
  const fs::path link = fs::temp_directory_path() / ("chanbox-by-id-" + std::to_string(getpid()));
  fs::remove(link);
  fs::create_symlink("/dev/null", link);
  EXPECT_EQ(LockFileName(link.string()), "LCK..null");
  fs::remove(link);
}

TEST(LockOwner, ReadsOnlyAProcessNumber) {
  struct Case {
    std::string content;
    std::optional<pid_t> owner;
  };
  for (const Case& test : std::vector<Case>{{"      1234\n", 1234},
                                            {"1234", 1234},
                                            {"  77 \r\n", 77},
                                            {"", std::nullopt},
                                            {"\n", std::nullopt},
                                            {"abc\n", std::nullopt},
                                            {"12 34\n", std::nullopt},
                                            {"0\n", std::nullopt},
                                            {"-5\n", std::nullopt},
                                            {"99999999999\n", std::nullopt},
                                            {std::string("\x01\x02\x00\x00", 4), std::nullopt}}) {
    EXPECT_EQ(LockOwner(test.content), test.owner) << "content: \"" << test.content << "\"";
  }
}

TEST_F(UucpLockTest, TakesTheLockWithThisProcessNumberAndReleasesIt) {
  UucpLock lock;
  lock.Take("/dev/ttyUSB0", Directories());
  ASSERT_FALSE(lock.path().empty());
  EXPECT_EQ(lock.path(), LockPath().string());
  EXPECT_EQ(Slurp(LockPath()), Padded(getpid()));
  EXPECT_EQ(fs::status(LockPath()).permissions() & fs::perms::others_read, fs::perms::others_read);
  EXPECT_EQ(fs::directory_iterator(directory_)->path(), LockPath()) << "no temporary left";
  lock.Release();
  EXPECT_FALSE(fs::exists(LockPath()));
}

TEST_F(UucpLockTest, ReleaseForExitRemovesTheLock) {
  UucpLock lock;
  lock.Take("/dev/ttyUSB0", Directories());
  UucpLock::ReleaseForExit();
  EXPECT_FALSE(fs::exists(LockPath()));
}

TEST_F(UucpLockTest, ALiveProcessLockRefusesTheDeviceAndIsLeftAlone) {
  const std::string theirs = Padded(getppid());
  std::ofstream(LockPath()) << theirs;
  UucpLock lock;
  try {
    lock.Take("/dev/ttyUSB0", Directories());
    FAIL() << "taken";
  } catch (const PortError& error) {
    EXPECT_NE(std::string(error.what()).find("Cannot open /dev/ttyUSB0: it is in use by"),
              std::string::npos)
        << error.what();
    EXPECT_NE(std::string(error.what()).find("(process " + std::to_string(getppid()) + ")"),
              std::string::npos)
        << error.what();
  }
  EXPECT_TRUE(lock.path().empty());
  EXPECT_EQ(Slurp(LockPath()), theirs);
}

TEST_F(UucpLockTest, AStaleOrUnreadableLockIsReplaced) {
  for (const std::string& stale :
       {Padded(EndedProcess()), std::string("garbage\n"), std::string(""), Padded(getpid())}) {
    std::ofstream(LockPath()) << stale;
    UucpLock lock;
    lock.Take("/dev/ttyUSB0", Directories());
    EXPECT_EQ(Slurp(LockPath()), Padded(getpid())) << "stale: " << stale;
  }
}

TEST_F(UucpLockTest, ALockThisProgramHoldsIsNotTakenTwice) {
  UucpLock first;
  first.Take("/dev/ttyUSB0", Directories());
  UucpLock second;
  EXPECT_THROW(second.Take("/dev/ttyUSB0", Directories()), PortError);
  EXPECT_TRUE(fs::exists(LockPath()));
}

TEST_F(UucpLockTest, APlantedLinkIsNeitherFollowedNorRemoved) {
  const fs::path victim = directory_ / "victim";
  std::ofstream(victim) << "keep me\n";
  fs::create_symlink(victim, LockPath());
  UucpLock lock;
  EXPECT_THROW(lock.Take("/dev/ttyUSB0", Directories()), PortError);
  EXPECT_EQ(Slurp(victim), "keep me\n");
  EXPECT_TRUE(fs::is_symlink(LockPath()));
}

TEST_F(UucpLockTest, NoLockDirectoryMeansNoLockAndNoFailure) {
  UucpLock lock;
  lock.Take("/dev/ttyUSB0", {(directory_ / "missing").string()});
  EXPECT_TRUE(lock.path().empty());
}

TEST_F(UucpLockTest, LockHolderNamesOnlyLiveOtherProcesses) {
  EXPECT_EQ(LockHolder("/dev/ttyUSB0", Directories()), std::nullopt);
  std::ofstream(LockPath()) << Padded(EndedProcess());
  EXPECT_EQ(LockHolder("/dev/ttyUSB0", Directories()), std::nullopt);
  std::ofstream(LockPath()) << Padded(getppid());
  EXPECT_EQ(LockHolder("/dev/ttyUSB0", Directories()), getppid());
}

}  // namespace
}  // namespace chanbox
