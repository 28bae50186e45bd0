#include "platform/exit_guard.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/failure.h"

namespace chanbox {
namespace {

// A signal handler takes no arguments, so what it restores lives here, set up before any
// signal can need it.
constexpr int kMaxSteps = 8;
constexpr int kGuardedSignals[] = {SIGINT, SIGTERM, SIGHUP};

RestoreStep g_steps[kMaxSteps];
std::atomic<int> g_step_count{0};
std::atomic<pid_t> g_process{0};
std::atomic<bool> g_restored{false};
std::atomic<bool> g_guard_exists{false};

void RestoreEverything() noexcept {
  if (g_restored.exchange(true)) return;
  for (int i = g_step_count.load() - 1; i >= 0; --i) g_steps[i]();
  pid_t process = g_process.exchange(0);
  if (process > 0) kill(process, SIGTERM);
}

void HandleSignal(int signal_number) {
  RestoreEverything();
  _exit(128 + signal_number);
}

}  // namespace

ExitGuard::ExitGuard() {
  if (g_guard_exists.exchange(true)) throw Failure("Only one exit guard may exist");
  g_step_count = 0;
  g_process = 0;
  g_restored = false;
  struct sigaction action {};
  action.sa_handler = HandleSignal;
  sigemptyset(&action.sa_mask);
  // While one signal is being handled, the others wait: the restore runs once, whole.
  for (int blocked : kGuardedSignals) sigaddset(&action.sa_mask, blocked);
  for (int signal_number : kGuardedSignals) sigaction(signal_number, &action, nullptr);
}

ExitGuard::~ExitGuard() {
  RestoreNow();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kGuardedSignals) sigaction(signal_number, &action, nullptr);
  g_guard_exists = false;
}

void ExitGuard::AddStep(RestoreStep step) {
  int count = g_step_count.load();
  if (count == kMaxSteps) throw Failure("Too many exit steps");
  g_steps[count] = step;
  g_step_count = count + 1;  // published only once the step is in place
}

void ExitGuard::EndProcessOnExit(pid_t pid) { g_process = pid; }

void ExitGuard::RestoreNow() noexcept {
  // The handlers must not run a restore halfway through this one.
  sigset_t guarded, previous;
  sigemptyset(&guarded);
  for (int signal_number : kGuardedSignals) sigaddset(&guarded, signal_number);
  sigprocmask(SIG_BLOCK, &guarded, &previous);
  RestoreEverything();
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace chanbox
