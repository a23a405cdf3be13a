#pragma once
// SIGINT and SIGTERM ask the program to end as a quit from the window would.
// The handler only sets a flag; the main loop and every loop that can run
// long inside one frame (script turns, start-up) look at it and give way.
#include <csignal>

namespace tavok {

namespace quit_signal_detail {
extern volatile std::sig_atomic_t quitSignalled;
}  // namespace quit_signal_detail

// Installs the handler for SIGINT and SIGTERM (the program does, tests do not).
void InstallQuitSignals();

// True once either signal arrived. Inline: every script command asks.
inline bool QuitSignalled() { return quit_signal_detail::quitSignalled != 0; }

// Sets or clears the flag (tests, and the platform's own quit events).
void SetQuitSignalled(bool on);

}  // namespace tavok
