/*
 * Makes a uniquely named directory under the system's temporary directory, resolves file names
 * against it, and deletes the whole tree when the object goes. Reads and writes are binary, so CR
 * LF line ends reach a comparison unchanged.
 */
#include "e2e/scratch_directory.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace chanbox::e2e {

namespace fs = std::filesystem;

ScratchDirectory::ScratchDirectory() {
  std::string pattern = (fs::temp_directory_path() / "chanbox-e2e-XXXXXX").string();
  // mkdtemp replaces the X's in place, so after success the pattern holds the real name that path_
  // keeps.
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
  }
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // A test may have taken write permission away from a sub-directory; give it back first.
  for (auto it = fs::recursive_directory_iterator(path_, ignored);
       it != fs::recursive_directory_iterator(); it.increment(ignored)) {
    if (it->is_directory(ignored))
      fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
  }
  fs::remove_all(path_, ignored);
}

std::string ScratchDirectory::PathOf(const std::string& name) const {
  // An absolute name replaces the directory instead of being joined to it.
  return (fs::path(path_) / name).string();
}

void ScratchDirectory::WriteFile(const std::string& name, const std::string& content) const {
  std::ofstream out(PathOf(name), std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + PathOf(name));
}

std::optional<std::string> ScratchDirectory::ReadFile(const std::string& name) const {
  std::ifstream in(PathOf(name), std::ios::binary);
  // A file that exists but cannot be opened also gives nullopt; an empty one gives an empty
  // string.
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool ScratchDirectory::Exists(const std::string& name) const {
  std::error_code ignored;
  return fs::exists(PathOf(name), ignored);
}

}  // namespace chanbox::e2e
