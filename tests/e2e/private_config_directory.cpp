#include "e2e/private_config_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace chanbox::e2e {
namespace {

std::string MakeConfigDirectory() {
  std::string pattern = "/tmp/chanbox-e2e-config-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  // A test may run chanbox as another user: there, too, no settings file is found.
  chmod(pattern.c_str(), 0755);
  return pattern;
}

void EmptyConfigDirectory() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(PrivateConfigDirectory(), ignored)) {
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

class ConfigDirectoryEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { setenv("XDG_CONFIG_HOME", PrivateConfigDirectory().c_str(), 1); }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(PrivateConfigDirectory(), ignored);
  }
};

class EmptiedForEachTest : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { EmptyConfigDirectory(); }
};

// Set up before the first test, whatever main runs them.
[[maybe_unused]] ::testing::Environment* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new ConfigDirectoryEnvironment);
[[maybe_unused]] const bool kListening = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new EmptiedForEachTest);
  return true;
}();

}  // namespace

const std::string& PrivateConfigDirectory() {
  static const std::string directory = MakeConfigDirectory();
  return directory;
}

std::string PrivateUserSettingsFile() { return PrivateConfigDirectory() + "/chanbox/settings"; }

std::optional<std::string> KeptSettings() {
  std::ifstream in(PrivateUserSettingsFile(), std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string KeptSettingsBytes(const std::string& port, std::optional<int> baud_rate) {
  std::string bytes =
      "# chanbox: the receiver's port and speed, kept by detect --save and menu key 8\n"
      "port=" +
      port + "\n";
  if (baud_rate) bytes += "baud=" + std::to_string(*baud_rate) + "\n";
  return bytes;
}

}  // namespace chanbox::e2e
