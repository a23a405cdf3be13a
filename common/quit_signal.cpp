#include "common/quit_signal.h"

#include <csignal>

namespace tavok {
namespace {
volatile std::sig_atomic_t g_quitSignalled = 0;
void OnQuitSignal(int) { g_quitSignalled = 1; }
}  // namespace

void InstallQuitSignals() {
  struct sigaction action {};
  action.sa_handler = &OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool QuitSignalled() { return g_quitSignalled != 0; }

void SetQuitSignalled(bool on) { g_quitSignalled = on ? 1 : 0; }

}  // namespace tavok
