/*
 * Chooses a tool by trial: Find has the candidates count /bin/true in turn and keeps the first
 * whose run exits with 0 and yields a count above zero. A caller then wraps its own command with
 * Counted, runs it, and hands the text of the count file to CountIn. The tool is the object's only
 * state and ties these steps together: the two tools write different layouts, so the counter that
 * built the command must also read its file.
 */
#include "system_call_counter.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "process_run.h"

namespace chanbox::bench {
namespace {

constexpr const char* kPerf = "/usr/bin/perf";
constexpr const char* kStrace = "/usr/bin/strace";
constexpr const char* kTrue = "/bin/true";

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// A whole number at the start of `text`, digits only.
std::optional<long> LeadingCount(const std::string& text) {
  // Without this test strtol would turn text that starts with no digit into 0, which looks like a
  // real count. It stops at the first other character, so "9876,,raw" gives 9876.
  if (text.empty() || text.find_first_not_of("0123456789") == 0) return std::nullopt;
  return std::strtol(text.c_str(), nullptr, 10);
}

}  // namespace

std::optional<SystemCallCounter> SystemCallCounter::Find() {
  char directory[] = "/tmp/chanbox-bench-counter-XXXXXX";
  if (mkdtemp(directory) == nullptr) return std::nullopt;
  const std::string count_file = std::string(directory) + "/count";
  std::optional<SystemCallCounter> found;
  for (Tool tool : {Tool::kPerf, Tool::kStrace}) {
    const SystemCallCounter counter(tool);
    if (access(tool == Tool::kPerf ? kPerf : kStrace, X_OK) != 0) continue;
    ProcessRun run =
        RunProcess(counter.Counted({kTrue}, count_file), directory, std::chrono::seconds(30));
    std::optional<long> count = counter.CountIn(FileText(count_file));
    // A program that ran has made system calls, so a count of 0 means the tool counted nothing,
    // whatever its exit status.
    if (run.exit_status == 0 && count && *count > 0) {
      found = counter;
      break;
    }
  }
  // rmdir removes only an empty directory, so the count file has to go first.
  std::remove(count_file.c_str());
  rmdir(directory);
  return found;
}

std::string SystemCallCounter::Name() const {
  return tool_ == Tool::kPerf ? "perf stat -e raw_syscalls:sys_enter" : "strace -f -c";
}

std::vector<std::string> SystemCallCounter::Counted(const std::vector<std::string>& command,
                                                    const std::string& count_file) const {
  std::vector<std::string> counted;
  if (tool_ == Tool::kPerf) {
    counted = {kPerf, "stat", "-x,", "-o", count_file, "-e", "raw_syscalls:sys_enter", "--"};
  } else {
    counted = {kStrace, "-f", "-c", "-o", count_file, "--"};
  }
  counted.insert(counted.end(), command.begin(), command.end());
  return counted;
}

std::optional<long> SystemCallCounter::CountIn(const std::string& count_file_text) const {
  std::istringstream lines(count_file_text);
  std::string line;
  while (std::getline(lines, line)) {
    if (tool_ == Tool::kPerf) {
      // "9876,,raw_syscalls:sys_enter,4367890123,100.00,,"
      if (line.find(",raw_syscalls:sys_enter,") != std::string::npos) return LeadingCount(line);
    } else {
      // "100.00    0.153660          16      9100      2247 total": the calls are the fourth.
      std::istringstream fields(line);
      std::vector<std::string> words;
      for (std::string word; fields >> word;) words.push_back(word);
      // With no failed calls the errors column is empty and the line has five words, not six; the
      // calls are words[3] either way.
      if (words.size() >= 5 && words.back() == "total") return LeadingCount(words[3]);
    }
  }
  return std::nullopt;
}

}  // namespace chanbox::bench
