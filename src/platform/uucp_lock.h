#pragma once
// The UUCP lock file that minicom, picocom, cu and other serial programs take and honour:
// "LCK..ttyUSB0" holding the owner's process number, in the lock directory.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace chanbox {

/// /run/lock and /var/lock.
std::vector<std::string> DefaultLockDirectories();

/// "LCK..ttyUSB0" for /dev/ttyUSB0, and for a name that leads to it (/dev/serial/by-id/...);
/// "LCK..pts_3" for /dev/pts/3.
std::string LockFileName(const std::string& device);

/// The process number a lock file holds ("      1234\n", as the UUCP programs write it), or
/// nullopt when the text is not one.
std::optional<pid_t> LockOwner(const std::string& content);

/// "minicom (process 1234)", or "process 1234" when its name cannot be read.
std::string ProcessDescription(pid_t pid);

/// The live process other than this one that holds a lock on `device` in one of the
/// directories, if any.
std::optional<pid_t> LockHolder(const std::string& device,
                                const std::vector<std::string>& directories);

class UucpLock {
 public:
  UucpLock() = default;
  ~UucpLock() { Release(); }
  UucpLock(const UucpLock&) = delete;
  UucpLock& operator=(const UucpLock&) = delete;

  /// Takes the lock on `device` in the first of the directories that exists and may be
  /// written (none is taken when there is no such directory). A lock of a live process, in any
  /// of the directories, refuses the device: throws PortError naming the process. A lock whose
  /// process has ended, or that holds no process number, is removed. A lock file that is not a
  /// regular file (a planted link) is never followed or removed: the device is refused.
  void Take(const std::string& device, const std::vector<std::string>& directories);
  /// Removes the lock file this object took, if it did.
  void Release();
  /// The lock file taken; empty when none is held.
  const std::string& path() const { return path_; }

  /// For signal handlers and the exit guard: removes the lock file held, with
  /// async-signal-safe calls only. Harmless when none is held.
  static void ReleaseForExit() noexcept;

 private:
  std::string path_;
};

}  // namespace chanbox
