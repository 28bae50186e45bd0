#pragma once
// A fresh working directory for one test, removed with everything in it at the end.

#include <optional>
#include <string>

namespace chanbox::e2e {

class ScratchDirectory {
 public:
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::string& Path() const { return path_; }
  /// The path of a file inside the directory.
  std::string PathOf(const std::string& name) const;
  void WriteFile(const std::string& name, const std::string& content) const;
  /// The whole file as bytes, or nullopt when it does not exist.
  std::optional<std::string> ReadFile(const std::string& name) const;
  bool Exists(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace chanbox::e2e
