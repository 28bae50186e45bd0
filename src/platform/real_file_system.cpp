#include "platform/real_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

namespace chanbox {
namespace {

constexpr mode_t kNewFileMode = 0644;

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Closes a descriptor on every way out of a scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Reset(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  /// Closes now, reporting the error a delayed write may only show here.
  int Reset() {
    int result = 0;
    if (fd_ >= 0) result = close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

bool WriteAll(int fd, const std::string& content) {
  size_t done = 0;
  while (done < content.size()) {
    ssize_t written = write(fd, content.data() + done, content.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

struct DirectoryCloser {
  void operator()(DIR* directory) const { closedir(directory); }
};

mode_t CurrentUmask() {
  mode_t mask = umask(0);
  umask(mask);
  return mask;
}

// The file a write to `path` should replace: the target of a symbolic link, else the path.
std::string ReplacedFile(const std::string& path) {
  struct stat link_status {};
  if (lstat(path.c_str(), &link_status) != 0 || !S_ISLNK(link_status.st_mode)) return path;
  std::unique_ptr<char, decltype(&std::free)> target(realpath(path.c_str(), nullptr), &std::free);
  return target ? std::string(target.get()) : path;
}

}  // namespace

std::optional<std::string> RealFileSystem::ReadFile(const std::string& path, std::string& why) {
  Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!file.valid()) {
    why = ErrnoText(errno);
    return std::nullopt;
  }
  struct stat status {};
  if (fstat(file.get(), &status) == 0 && S_ISDIR(status.st_mode)) {
    why = ErrnoText(EISDIR);
    return std::nullopt;
  }
  std::string content;
  char chunk[65536];
  while (true) {
    ssize_t got = read(file.get(), chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) throw Failure("Cannot read " + path + ": " + ErrnoText(errno));
    if (got == 0) break;
    content.append(chunk, static_cast<size_t>(got));
  }
  return content;
}

void RealFileSystem::WriteFileAtomically(const std::string& path, const std::string& content) {
  const std::string target = ReplacedFile(path);
  const std::string directory = DirectoryOf(target);
  std::string temporary = target + ".XXXXXX";
  auto fail = [&](int error_number, bool remove_temporary) {
    if (remove_temporary) unlink(temporary.c_str());
    throw Failure("Cannot write " + path + ": " + ErrnoText(error_number));
  };

  Descriptor file(mkostemp(temporary.data(), O_CLOEXEC));
  if (!file.valid()) fail(errno, false);

  struct stat old_status {};
  if (stat(target.c_str(), &old_status) == 0) {
    if (S_ISDIR(old_status.st_mode)) fail(EISDIR, true);
    // The replacement is the same file to its owner: same permissions, same owner if allowed.
    if (fchmod(file.get(), old_status.st_mode & 07777) != 0) fail(errno, true);
    if (fchown(file.get(), old_status.st_uid, old_status.st_gid) != 0) {
      // Only root may give a file away; an ordinary user's own file is already theirs.
    }
  } else if (fchmod(file.get(), kNewFileMode & ~CurrentUmask()) != 0) {
    fail(errno, true);
  }

  if (!WriteAll(file.get(), content)) fail(errno, true);
  if (fsync(file.get()) != 0) fail(errno, true);
  if (file.Reset() != 0) fail(errno, true);
  if (rename(temporary.c_str(), target.c_str()) != 0) fail(errno, true);

  // The rename itself reaches the disk with the directory.
  Descriptor directory_file(open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory_file.valid()) fsync(directory_file.get());
}

std::vector<DirectoryEntry> RealFileSystem::ListDirectory(const std::string& path) {
  std::unique_ptr<DIR, DirectoryCloser> directory(opendir(path.c_str()));
  if (!directory) throw Failure("Cannot list " + path + ": " + ErrnoText(errno));
  std::vector<DirectoryEntry> entries;
  while (true) {
    errno = 0;
    dirent* entry = readdir(directory.get());
    if (entry == nullptr) {
      if (errno != 0) throw Failure("Cannot list " + path + ": " + ErrnoText(errno));
      break;
    }
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    bool is_directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat status {};
      std::string full = path + "/" + name;
      is_directory = stat(full.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
    }
    entries.push_back({name, is_directory});
  }
  return entries;
}

std::string RealFileSystem::CurrentDirectory() {
  std::unique_ptr<char, decltype(&std::free)> directory(getcwd(nullptr, 0), &std::free);
  if (!directory) throw Failure("Cannot find the current directory: " + ErrnoText(errno));
  return directory.get();
}

std::optional<uint64_t> RealFileSystem::FreeBytes(const std::string& path) {
  struct statvfs status {};
  if (statvfs(path.c_str(), &status) != 0) return std::nullopt;
  return static_cast<uint64_t>(status.f_bavail) * status.f_frsize;
}

}  // namespace chanbox
