#include "e2e/programs_for_nobody.h"

#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "e2e/chanbox_session.h"
#include "e2e/scratch_directory.h"
#include "support/child_process.h"

namespace chanbox::e2e {
namespace {

namespace fs = std::filesystem;

// The copies, made at the first call and removed when the test program ends.
const std::string& ChanboxCopy() {
  static const std::unique_ptr<ScratchDirectory> directory = [] {
    auto made = std::make_unique<ScratchDirectory>();
    std::error_code error;
    for (const std::string& program : {kChanboxBinary, std::string(CHANBOX_SIM_BINARY)}) {
      const fs::path from(program);
      fs::copy_file(from, fs::path(made->Path()) / from.filename(),
                    fs::copy_options::overwrite_existing, error);
      if (error) throw std::runtime_error("cannot copy " + program + ": " + error.message());
    }
    if (chmod(made->Path().c_str(), 0755) != 0) throw std::runtime_error("chmod failed");
    return made;
  }();
  static const std::string chanbox =
      (fs::path(directory->Path()) / fs::path(kChanboxBinary).filename()).string();
  return chanbox;
}

}  // namespace

std::vector<std::string> AsNobody(std::vector<std::string> command) {
  for (std::string& word : command) {
    if (word == kChanboxBinary) word = ChanboxCopy();
  }
  const std::string nobody = std::to_string(chanbox::testing::kNobody);
  command.insert(command.begin(), {"/usr/bin/setpriv", "--reuid=" + nobody, "--regid=" + nobody,
                                   "--clear-groups"});
  return command;
}

}  // namespace chanbox::e2e
