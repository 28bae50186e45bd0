// What a user who may not open a device is told: the dialout advice only where it helps.

#include "platform/device_access.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace chanbox {
namespace {

constexpr gid_t kDialout = 20;

TEST(AccessAdvice, OffersTheGroupOnlyWhereJoiningItWouldLetTheUserIn) {
  const struct {
    DeviceAccess access;
    std::string advice;
  } cases[] = {
      {{"root", "dialout", kDialout, 0660, false, false},
       "join the dialout group: sudo adduser $USER dialout, then log in again"},
      {{"root", "uucp", 14, 0660, false, false},
       "join the uucp group: sudo adduser $USER uucp, then log in again"},
      {{"root", "root", 0, 0600, false, false},
       "/dev/ttyUSB0 belongs to root:root with mode 0600, so only root may open it"},
      // A user in the dialout group is not sent to join it.
      {{"root", "root", 0, 0600, false, true},
       "/dev/ttyUSB0 belongs to root:root with mode 0600, so only root may open it"},
      {{"root", "root", 0, 0660, false, false},
       "/dev/ttyUSB0 belongs to root:root with mode 0660, so only root and the root group may "
       "open it"},
      {{"alice", "tty", 5, 0620, false, false},
       "/dev/ttyUSB0 belongs to alice:tty with mode 0620, so only alice may open it"},
      {{"root", "dialout", kDialout, 0000, false, false},
       "/dev/ttyUSB0 belongs to root:dialout with mode 0000, so only root may open it"},
      {{"root", "dialout", kDialout, 0660, false, true},
       "/dev/ttyUSB0 belongs to root:dialout with mode 0660, so only root and the dialout group "
       "may open it, which includes you: something else (an ACL, a security module) refuses it"},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(AccessAdvice("/dev/ttyUSB0", test.access), test.advice);
  }
}

TEST(LookUpDeviceAccess, ReadsOwnerGroupModeAndWhereTheUserStands) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("chanbox-access-" + std::to_string(getpid()));
  std::ofstream(file) << "";
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  const passwd* user = getpwuid(geteuid());
  const group* own_group = getgrgid(getegid());
  std::optional<DeviceAccess> access = LookUpDeviceAccess(file.string());
  ASSERT_TRUE(access.has_value());
  EXPECT_EQ(access->owner, user ? user->pw_name : std::to_string(geteuid()));
  EXPECT_EQ(access->group, own_group ? own_group->gr_name : std::to_string(getegid()));
  EXPECT_EQ(access->group_id, getegid());
  EXPECT_EQ(access->mode, 0640u);
  EXPECT_TRUE(access->user_is_owner);
  EXPECT_TRUE(access->user_in_group);
  std::filesystem::remove(file);
  EXPECT_FALSE(LookUpDeviceAccess(file.string()).has_value());
}

}  // namespace
}  // namespace chanbox
