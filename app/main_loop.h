#pragma once
// The message loop: one waiting window event between two checks, and a tick
// whenever no event waits.
#include <cstdint>
#include <set>
#include <string>

namespace tavok {

struct EngineContext;
class FrameStats;

struct LoopOptions {
  uint32_t maxFrames = 0;        // end after this many ticks (0: no limit)
  std::string dumpDir;           // write presented frames here (empty: none)
  std::set<uint32_t> dumpAt;     // only these ticks (empty: every presented frame)
  FrameStats* frameStats = nullptr;  // every tick's work time goes here (null: not measured)
  double startMs = 0;                // SteadyMs() when the run began: the first frame is timed from it
};

enum class LoopEnd { TickEnded, Quit, MaxFrames, DumpFailed };

LoopEnd RunMainLoop(EngineContext& ctx, const LoopOptions& options);

}  // namespace tavok
