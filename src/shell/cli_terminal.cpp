/*
 * Asks a yes/no question on the controlling terminal itself, so redirected standard streams do not
 * get in the way. Only a terminal that cannot be opened gives nullopt; after that, whatever is not
 * a clear yes counts as no.
 */
#include "shell/cli_terminal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/failure.h"

namespace chanbox {
namespace {

constexpr size_t kLongestAnswer = 256;

bool WriteAll(int fd, const std::string& text) {
  size_t written = 0;
  while (written < text.size()) {
    ssize_t n = write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // A write of 0 bytes counts as failure too, or the loop might never end.
    if (n <= 0) return false;
    written += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

bool IsYes(const std::string& answer) {
  size_t start = answer.find_first_not_of(" \t\r\n");
  if (start == std::string::npos) return false;
  // "  YES\r\n" is cut to "YES" and accepted, while "yes please" stays whole and is a no.
  std::string word = answer.substr(start, answer.find_last_not_of(" \t\r\n") - start + 1);
  for (char& ch : word) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return word == "y" || word == "yes";
}

std::optional<bool> ConfirmOnTerminal(const std::string& question, std::string& why) {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = "/dev/tty: " + ErrnoText(errno);
    return std::nullopt;
  }
  std::string answer;
  // If the question cannot be written, nothing is read and the empty answer means no.
  if (WriteAll(fd, question)) {
    char ch = 0;
    while (answer.size() < kLongestAnswer) {
      ssize_t n = read(fd, &ch, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || ch == '\n') break;
      answer += ch;
    }
  }
  close(fd);
  return IsYes(answer);
}

}  // namespace chanbox
