#pragma once
// Files of the current directory, as the program uses them.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/failure.h"

namespace chanbox {

struct DirectoryEntry {
  std::string name;
  bool is_directory = false;
  bool operator==(const DirectoryEntry&) const = default;
};

struct FileSystem {
  virtual ~FileSystem() = default;
  /// The whole content of a file, or nullopt when it cannot be opened (`why` then says why,
  /// e.g. "No such file or directory"). Throws Failure when it opens but cannot be read.
  virtual std::optional<std::string> ReadFile(const std::string& path, std::string& why) = 0;
  /// Replaces the file atomically: a temporary file in the same directory, then a rename; an
  /// existing file keeps its permissions. Throws Failure ("Cannot write X: reason"), leaving
  /// the old file as it was.
  virtual void WriteFileAtomically(const std::string& path, const std::string& content) = 0;
  /// The entries of a directory, "." and ".." left out, in no particular order. Throws Failure.
  virtual std::vector<DirectoryEntry> ListDirectory(const std::string& path) = 0;
  /// The absolute path of the current directory.
  virtual std::string CurrentDirectory() = 0;
  /// Free bytes for an unprivileged user on the file system holding the path, if known.
  virtual std::optional<uint64_t> FreeBytes(const std::string& path) = 0;
};

}  // namespace chanbox
