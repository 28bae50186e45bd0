#include "platform/uucp_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "platform/serial_port.h"

namespace chanbox {
namespace {

// The lock held, for ReleaseForExit: the path is complete before the flag says so.
char g_lock_path[PATH_MAX];
std::atomic<bool> g_lock_held{false};

bool ProcessAlive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

std::string ReadSmallFile(int fd) {
  std::string content;
  char chunk[64];
  ssize_t got = 0;
  while (content.size() < 256 && (got = read(fd, chunk, sizeof chunk)) != 0) {
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) break;
    content.append(chunk, static_cast<size_t>(got));
  }
  return content;
}

[[noreturn]] void Refuse(const std::string& device, const std::string& reason) {
  throw PortError("Cannot open " + device + ": " + reason);
}

// Looks at a lock file that is there: a live owner or a file that is no lock refuses the
// device; a lock left behind by a process that has ended is removed.
void ClearStaleLock(const std::string& path, const std::string& device) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0) return;  // none
  if (!S_ISREG(status.st_mode)) {
    Refuse(device, path +
                       " is not a lock file (a link or another kind of file); remove it if "
                       "no program uses the port");
  }
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return;
    Refuse(device, "cannot read its lock file " + path + ": " + ErrnoText(errno));
  }
  std::optional<pid_t> owner = LockOwner(ReadSmallFile(fd));
  close(fd);
  if (owner && *owner == getpid() && g_lock_held && path == g_lock_path) {
    Refuse(device, "it is already open in this program");
  }
  if (owner && *owner != getpid() && ProcessAlive(*owner)) {
    Refuse(device, "it is in use by " + ProcessDescription(*owner) + " (lock file " + path + ")");
  }
  if (unlink(path.c_str()) != 0 && errno != ENOENT) {
    Refuse(device, "cannot remove the stale lock file " + path + ": " + ErrnoText(errno));
  }
}

// Writes the lock beside its final name and links it into place: link() never replaces a
// lock another program took meanwhile, and never follows a link planted under the name.
bool CreateLock(const std::string& directory, const std::string& path, const std::string& device) {
  const std::string temporary = directory + "/LTMP." + std::to_string(getpid());
  unlink(temporary.c_str());  // a leftover of an earlier run with this process number
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) Refuse(device, "cannot write a lock file in " + directory + ": " + ErrnoText(errno));
  char content[16];
  const int length = std::snprintf(content, sizeof content, "%10d\n", static_cast<int>(getpid()));
  const bool written = write(fd, content, static_cast<size_t>(length)) == length;
  fchmod(fd, 0644);  // readable by every program that checks it, whatever the umask
  const int write_error = errno;
  if (close(fd) != 0 || !written) {
    unlink(temporary.c_str());
    Refuse(device, "cannot write a lock file in " + directory + ": " + ErrnoText(write_error));
  }
  const bool linked = link(temporary.c_str(), path.c_str()) == 0;
  const int link_error = errno;
  unlink(temporary.c_str());
  if (!linked && link_error != EEXIST) {
    Refuse(device, "cannot make the lock file " + path + ": " + ErrnoText(link_error));
  }
  return linked;
}

}  // namespace

std::vector<std::string> DefaultLockDirectories() { return {"/run/lock", "/var/lock"}; }

std::string LockFileName(const std::string& device) {
  std::string name = device;
  if (char* resolved = realpath(device.c_str(), nullptr)) {
    name = resolved;
    free(resolved);
  }
  if (name.starts_with("/dev/")) {
    name = name.substr(5);
  } else if (size_t slash = name.rfind('/'); slash != std::string::npos) {
    name = name.substr(slash + 1);
  }
  for (char& ch : name) {
    if (ch == '/') ch = '_';
  }
  return "LCK.." + name;
}

std::optional<pid_t> LockOwner(const std::string& content) {
  size_t start = content.find_first_not_of(" \t");
  size_t end = content.find_last_not_of(" \t\r\n");
  if (start == std::string::npos || end == std::string::npos || end < start) return std::nullopt;
  long value = 0;
  const char* first = content.data() + start;
  const char* last = content.data() + end + 1;
  auto [stop, error] = std::from_chars(first, last, value);
  // A process number is positive and within what the kernel hands out.
  if (error != std::errc() || stop != last || value <= 0 || value > 4194304) return std::nullopt;
  return static_cast<pid_t>(value);
}

std::string ProcessDescription(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  if (comm && std::getline(comm, name) && !name.empty()) {
    return name + " (process " + std::to_string(pid) + ")";
  }
  return "process " + std::to_string(pid);
}

std::optional<pid_t> LockHolder(const std::string& device,
                                const std::vector<std::string>& directories) {
  const std::string name = LockFileName(device);
  for (const std::string& directory : directories) {
    const std::string path = directory + "/" + name;
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    std::optional<pid_t> owner = LockOwner(ReadSmallFile(fd));
    close(fd);
    if (owner && *owner != getpid() && ProcessAlive(*owner)) return owner;
  }
  return std::nullopt;
}

void UucpLock::Take(const std::string& device, const std::vector<std::string>& directories) {
  Release();
  const std::string name = LockFileName(device);
  std::string chosen;
  for (const std::string& directory : directories) {
    struct stat status {};
    if (stat(directory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) continue;
    ClearStaleLock(directory + "/" + name, device);
    if (chosen.empty() && access(directory.c_str(), W_OK) == 0) chosen = directory;
  }
  if (chosen.empty()) return;
  const std::string path = chosen + "/" + name;
  // Another program may take the lock between the look and the link: look again.
  for (int attempt = 0; !CreateLock(chosen, path, device); ++attempt) {
    if (attempt == 2) Refuse(device, "its lock file " + path + " keeps changing");
    ClearStaleLock(path, device);
  }
  path_ = path;
  if (path.size() < sizeof g_lock_path) {
    g_lock_held = false;
    std::memcpy(g_lock_path, path.c_str(), path.size() + 1);
    g_lock_held = true;
  }
}

void UucpLock::Release() {
  if (path_.empty()) return;
  if (path_ == g_lock_path) g_lock_held = false;
  unlink(path_.c_str());
  path_.clear();
}

void UucpLock::ReleaseForExit() noexcept {
  if (g_lock_held.exchange(false)) unlink(g_lock_path);
}

}  // namespace chanbox
