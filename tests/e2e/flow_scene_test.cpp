// A game whose system script enters game mode, whose game script loads a
// scene, and whose scene sets variables, branches, calls a sub-routine,
// starts a looping parallel slot and waits: each step on its frame.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

#define SKIP_WITHOUT_ENGINE()                                                          \
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet"

TEST(E2eFlowScene, EachStepOnItsFrame) {
  SKIP_WITHOUT_ENGINE();
  Game game = BuildGame("flow_scene");
  ASSERT_EQ(game.error, "");
  FrameTrace trace = TraceByFrame(game, 9);
  ASSERT_EQ(trace.error, "");
  for (size_t n = 0; n < trace.exitStatus.size(); ++n) EXPECT_EQ(trace.exitStatus[n], 0) << "run " << n + 1;
  int sceneLoads = 0;
  for (const TraceLine& l : trace.frames[0]) sceneLoads += l.thread == "T2" && l.text.rfind("scene ", 0) == 0;
  EXPECT_EQ(sceneLoads, 2);

  struct Step { const char* thread; const char* text; int frame; };
  const Step steps[] = {
      // Start-up: the system script runs to its end; naming the game script
      // (and again entering game mode) runs its first turn, which loads the scene.
      {"startup", "cfg.script 2, \"Scenario\\game.msc\"", 0},
      {"startup", "mode 2", 0},
      {"T2", "scene \"Scenario\\scene1.msc\"", 0},
      {"startup", "end", 0},
      // Tick 1: the game script resumes after its load and ends.
      {"T2", "end", 1},
      // Tick 2: T2 has stopped, so the scene runs up to its wait; the slot it
      // started takes its first turn in the same tick's slot pass.
      {"T7", "assign s1 = 5", 2},
      {"T7", "if s1 > 3 jump", 2},
      {"T7", "call", 2},
      {"T7", "assign s2 += 1", 2},
      {"T7", "return", 2},
      {"T7", "parallel 1, ", 2},
      {"T7", "wait 100, 0", 2},
      {"slot 1", "assign g1 += 1", 2},
      // Three turns of waiting (ticks 3, 4, 5); tick 6 goes on.
      {"T7", "if s2 == 1 jump", 6},
      {"T7", "nop", 6},
      {"T7", "end", 6},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(FirstFrameOf(trace, s.thread, s.text), s.frame) << s.thread << ": " << s.text;
  }
  EXPECT_EQ(FirstFrameOf(trace, "T7", "quit"), -1);

  // The looping slot steps every third tick: 2, 5, 8.
  std::vector<int> slotSteps;
  for (size_t f = 0; f < trace.frames.size(); ++f) {
    for (const TraceLine& l : trace.frames[f]) {
      if (l.thread == "slot 1" && l.text == "assign g1 += 1") slotSteps.push_back(int(f));
    }
  }
  EXPECT_EQ(slotSteps, (std::vector<int>{2, 5, 8}));
  // Nothing of the scene runs before tick 2 or while it waits.
  for (int f : {1, 3, 4, 5}) {
    for (const TraceLine& l : trace.frames[size_t(f)]) EXPECT_NE(l.thread, "T7") << "tick " << f << ": " << l.text;
  }
}

TEST(E2eFlowScene, RunsFromAPackedArchive) {
  SKIP_WITHOUT_ENGINE();
  Game game = BuildGame("flow_scene", {.pack = true});
  ASSERT_EQ(game.error, "");
  RunResult r = RunGame(game, {8, "trace", {}});
  EXPECT_EQ(r.exitStatus, 0) << r.stderrText;
  std::vector<TraceLine> lines = ParseTrace(r.stderrText);
  bool sceneEnded = false;
  for (const TraceLine& l : lines) sceneEnded |= l.thread == "T7" && l.text == "nop";
  EXPECT_TRUE(sceneEnded) << r.stderrText;
}

TEST(E2eFlowScene, MissingSystemScriptFailsStartUp) {
  SKIP_WITHOUT_ENGINE();
  Game game = BuildGame("flow_scene");
  ASSERT_EQ(game.error, "");
  std::filesystem::remove(game.dir / "Scenario" / "system.msc");
  RunResult r = RunGame(game, {3, "error", {}});
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.stderrText, "");
}

}  // namespace
}  // namespace tavok::e2e
