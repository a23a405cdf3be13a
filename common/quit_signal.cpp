/*
 * Turns two signals into a sig_atomic_t, a type a handler may write, for other code to poll.
 */
#include "common/quit_signal.h"

#include <csignal>

namespace tavok {
namespace quit_signal_detail {
volatile std::sig_atomic_t quitSignalled = 0;
}  // namespace quit_signal_detail

namespace {
void OnQuitSignal(int) { quit_signal_detail::quitSignalled = 1; }
}  // namespace

void InstallQuitSignals() {
  // Zeroed flags leave SA_RESTART off, so a blocking call may return EINTR.
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

void SetQuitSignalled(bool on) { quit_signal_detail::quitSignalled = on ? 1 : 0; }

}  // namespace tavok
