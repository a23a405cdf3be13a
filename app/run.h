#pragma once
// The tavok program: command line, single instance, start-up, main loop.
namespace tavok {

// Exit statuses.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitStartupFailed = 2;
inline constexpr int kExitOtherInstance = 3;

int RunTavok(int argc, char** argv);

}  // namespace tavok
