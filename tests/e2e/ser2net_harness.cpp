/*
 * Runs ser2net as a child process for a test, from a configuration written anew at each start. The
 * constructor picks two ports and calls Start, which forks the server and polls the kernel's
 * socket table until both ports listen, the child ends or time runs out. Stop ends and reaps the
 * child, and pid_ is positive only while there is one to signal. The ports outlive a Stop, so a
 * later Start serves the same addresses.
 */
#include "e2e/ser2net_harness.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace chanbox::e2e {
namespace {

using std::chrono::milliseconds;

constexpr const char* kSer2net = "/usr/sbin/ser2net";
constexpr milliseconds kStartWait{5000};
constexpr milliseconds kStopWait{3000};
constexpr int kPortTries = 5;

// Polls because waitpid has no timeout of its own. ECHILD counts as ended: there is no such child
// left to wait for.
bool WaitForChild(pid_t pid, milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (true) {
    int status = 0;
    const pid_t result = waitpid(pid, &status, WNOHANG);
    if (result == pid || (result < 0 && errno == ECHILD)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(milliseconds(5));
  }
}

// A true result has also reaped the child, so the caller must forget the pid.
bool Ended(pid_t pid) {
  int status = 0;
  return waitpid(pid, &status, WNOHANG) == pid;
}

}  // namespace

// Another run may take it before ser2net does: the constructor then tries other ports.
uint16_t FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  uint16_t port = 0;
  // The port in the address is still 0, which makes bind choose a free one; getsockname then tells
  // which. On failure the result is 0.
  if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  if (fd >= 0) close(fd);
  return port;
}

bool Ser2netServer::Installed() { return access(kSer2net, X_OK) == 0; }

Ser2netServer::Ser2netServer(const std::string& directory, const std::string& device, int raw_baud,
                             CharDelay char_delay)
    : directory_(directory), device_(device), raw_baud_(raw_baud), char_delay_(char_delay) {
  for (int attempt = 1;; ++attempt) {
    rfc2217_port_ = FreeLoopbackPort();
    raw_port_ = FreeLoopbackPort();
    try {
      Start();
      return;
    } catch (const std::runtime_error&) {
      // The fifth failure goes to the caller; earlier ones lead to a new pair of ports.
      if (attempt == kPortTries) throw;
    }
  }
}

Ser2netServer::~Ser2netServer() { Stop(); }

std::string Ser2netServer::Rfc2217Address() const {
  return "rfc2217://127.0.0.1:" + std::to_string(rfc2217_port_);
}

std::string Ser2netServer::RawAddress() const {
  return "tcp://127.0.0.1:" + std::to_string(raw_port_);
}

void Ser2netServer::WriteConfiguration() const {
  // As the README's configuration for a Raspberry Pi, on loopback. "local": no carrier needed.
  const char* options = char_delay_ == CharDelay::kOff ? "  options:\n    chardelay: false\n" : "";
  // The file is replaced at each start and closed on return, so it is complete before Start forks.
  std::ofstream file(directory_ + "/ser2net.yaml");
  file << "connection: &civ-rfc2217\n"
       << "  accepter: telnet(rfc2217),tcp,127.0.0.1," << rfc2217_port_ << "\n"
       << "  connector: serialdev," << device_ << ",9600n81,local\n"
       << options << "connection: &civ-raw\n"
       << "  accepter: tcp,127.0.0.1," << raw_port_ << "\n"
       << "  connector: serialdev," << device_ << "," << raw_baud_ << "n81,local\n"
       << options;
}

bool Ser2netServer::Listening() const {
  // Both ports in state LISTEN (0A) on 127.0.0.1 in the kernel's table.
  std::ifstream table("/proc/net/tcp");
  int found = 0;
  for (std::string line; std::getline(table, line);) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    // This also skips the table's heading, whose fourth word is not a state.
    if (state != "0A") continue;
    char wanted[2][16];
    std::snprintf(wanted[0], sizeof wanted[0], "0100007F:%04X", rfc2217_port_);
    std::snprintf(wanted[1], sizeof wanted[1], "0100007F:%04X", raw_port_);
    if (local == wanted[0] || local == wanted[1]) ++found;
  }
  return found == 2;
}

void Ser2netServer::Start() {
  // Ends a server still running, which would otherwise hold the ports and lose its pid here.
  Stop();
  WriteConfiguration();
  const std::string config = directory_ + "/ser2net.yaml";
  const std::string pid_file = directory_ + "/ser2net.pid";
  const std::string log = directory_ + "/ser2net.log";
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Appending keeps the output of earlier attempts and restarts in the log. The descriptors
    // close at exec, while their dup2 copies stay open.
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    const int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (out >= 0) {
      dup2(out, 1);
      dup2(out, 2);
    }
    if (null_fd >= 0) dup2(null_fd, 0);
    // A signal mask survives exec: with SIGTERM blocked, Stop would have to wait out its timeout
    // and kill.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // -n: in the foreground; -u: no UUCP lock files, which parallel runs would share in
    // /run/lock (ser2net still takes one connection at a time).
    execl(kSer2net, kSer2net, "-n", "-u", "-c", config.c_str(), "-P", pid_file.c_str(),
          static_cast<char*>(nullptr));
    // Reached only when execl fails; the parent then sees the child end and throws without waiting
    // for the deadline.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + kStartWait;
  while (!Listening()) {
    const bool ended = Ended(pid_);
    // Already reaped, so the number may pass to another process; -1 keeps Stop from signalling it.
    if (ended) pid_ = -1;
    if (ended || std::chrono::steady_clock::now() >= deadline) {
      const std::string output = Output();
      // When the constructor throws, the destructor does not run, so a child that is alive but not
      // listening must be ended here.
      Stop();
      throw std::runtime_error("ser2net did not come to listen: " + output);
    }
    std::this_thread::sleep_for(milliseconds(10));
  }
}

void Ser2netServer::Stop() {
  // Makes a repeated Stop harmless, and keeps 0 and -1 from kill, which would signal a whole group
  // of processes.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  if (!WaitForChild(pid_, kStopWait)) {
    kill(pid_, SIGKILL);
    WaitForChild(pid_, kStopWait);
  }
  pid_ = -1;
}

std::string Ser2netServer::Output() const {
  std::ifstream in(directory_ + "/ser2net.log");
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

}  // namespace chanbox::e2e
