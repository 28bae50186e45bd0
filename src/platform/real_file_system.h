#pragma once
// Files on the real file system.

#include "platform/file_system.h"

namespace chanbox {

class RealFileSystem : public FileSystem {
 public:
  FileContent ReadFile(const std::string& path, size_t limit) override;
  std::optional<std::string> WhyNotWritable(const std::string& path) override;
  bool SameFile(const std::string& first, const std::string& second) override;
  /// Writes a temporary file beside the target, flushes it to the disk and renames it over
  /// the target, so that a failure at any point leaves the old file whole. A replaced file
  /// keeps its permissions; a new one gets 0644 less the umask. A symbolic link stays one:
  /// the file it points to is replaced. A character device or FIFO is written into.
  void WriteFileAtomically(const std::string& path, const std::string& content) override;
  std::vector<DirectoryEntry> ListDirectory(const std::string& path) override;
  std::string CurrentDirectory() override;
  std::optional<uint64_t> FreeBytes(const std::string& path) override;
};

}  // namespace chanbox
