// A turn that never waits must still give the frame back after a bounded
// amount of work, whatever its commands cost, and a quit signal ends any
// turn at once. Loads are stood in for by a counting sound group: what
// matters is how many of them one turn may run.
#include <gtest/gtest.h>

#include "common/quit_signal.h"
#include "script/command_groups.h"
#include "script/dispatcher.h"
#include "script/operands.h"
#include "script/scenario.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

int g_calls = 0;
int g_quitAtCall = 0;  // 0: never

// Group 6 with no operands: counts its commands, and raises the quit flag at
// the chosen one.
int CountingSoundGroup(EngineContext&, ScriptThread& t, int) {
  ReadByte(t);
  if (++g_calls == g_quitAtCall) SetQuitSignalled(true);
  return 1;
}

struct TurnBudgetTest : ::testing::Test {
  VmContext vm;
  void SetUp() override {
    g_calls = 0;
    g_quitAtCall = 0;
    SetQuitSignalled(false);
    InstallGroupHandler(*vm, 6, &CountingSoundGroup);
  }
  void TearDown() override { SetQuitSignalled(false); }
};

// "top: snd.load; [wait 100;] jump top" in each way a thread can run many
// commands in one frame: one turn, and turn after turn run to completion.
TEST_F(TurnBudgetTest, LoopsOfLoadsStopWithinOneTurnsWork) {
  struct Case {
    const char* name;
    bool withWait;
    bool toEnd;
  };
  const Case cases[] = {{"one turn", false, false}, {"run to completion", true, true}};
  for (const Case& c : cases) {
    SetUp();
    ScriptBuilder b;
    b.Label(1).Op(6, 4);
    if (c.withWait) b.Wait(100);
    b.Jump(1);
    ASSERT_TRUE(vm.Load(b, 0)) << c.name;
    if (c.toEnd)
      RunThreadToEnd(*vm, vm.T(0), 0);
    else
      RunThread(*vm, vm.T(0), 0);
    EXPECT_FALSE(vm.T(0).running) << c.name;
    EXPECT_LE(g_calls, int(kTurnBudget / kHeavyCommandCost)) << c.name;
    EXPECT_GE(g_calls, 1000) << c.name << ": a real screen loads hundreds of pictures at once";
  }
}

// The start-up run counts a wait down without frames; a system script that
// waits in a loop used to keep start-up going for ever.
TEST_F(TurnBudgetTest, StartUpRunOfAWaitingLoopIsStopped) {
  ScriptBuilder b;
  b.Label(1).Wait(16).Op(6, 4).Jump(1);
  FakeFiles()["Scenario\\system.msc"] = b.File();
  ASSERT_STREQ(SystemScriptName(*vm), "Scenario\\system.msc");
  EXPECT_EQ(LoadScenario(*vm), 1);
  EXPECT_FALSE(vm->script.startupThread.running);
  EXPECT_GT(g_calls, 0);
  EXPECT_LE(g_calls, int(kTurnBudget / kHeavyCommandCost));
}

// A turn nested in another (a mode script run by a command) that loops is
// stopped without stopping the outer thread.
TEST_F(TurnBudgetTest, NestedLoopStopsOnlyItsOwnThread) {
  ScriptBuilder inner;
  inner.Label(1).Add(1, 1).Jump(1);
  ASSERT_TRUE(vm.Load(inner, 2));
  // The outer thread is the one whose handler runs T2's turn.
  static ScriptThread* nested = nullptr;
  nested = &vm.T(2);
  InstallGroupHandler(*vm, 6, [](EngineContext& ctx, ScriptThread& t, int) {
    ReadByte(t);
    ++g_calls;
    RunThread(ctx, *nested, 0);
    return 1;
  });
  ScriptBuilder outer;
  outer.Op(6, 0).Set(1, 2, 7).End();
  ASSERT_TRUE(vm.Load(outer, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(g_calls, 1);
  EXPECT_FALSE(vm.T(2).running) << "the nested loop was stopped";
  EXPECT_GT(vm.Var(1), 1000);
  EXPECT_EQ(vm.Var(2), 7) << "the outer thread went on after the nested turn";
  EXPECT_EQ(vm.T(0).cursor, vm.T(0).codeSize);
}

// Each engine keeps its own turn budget: a turn of another engine run from
// inside this one's (two games in one process, a tool driving an engine) is
// not a nested turn and gets the whole budget it would get alone.
TEST_F(TurnBudgetTest, AnotherEnginesTurnIsNotNestedInThisOne) {
  static VmContext* other = nullptr;
  VmContext second;
  other = &second;
  InstallGroupHandler(*second, 6, &CountingSoundGroup);
  ScriptBuilder loop;
  loop.Label(1).Op(6, 4).Jump(1);
  ASSERT_TRUE(second.Load(loop, 0));
  RunThread(*second, second.T(0), 0);
  const int alone = g_calls;
  ASSERT_GE(alone, 1000);

  g_calls = 0;
  ASSERT_TRUE(second.Load(loop, 0));
  InstallGroupHandler(*vm, 6, [](EngineContext&, ScriptThread& t, int) {
    ReadByte(t);
    RunThread(**other, other->T(0), 0);
    return 1;
  });
  ScriptBuilder outer;
  outer.Op(6, 0).Set(1, 2, 7).End();
  ASSERT_TRUE(vm.Load(outer, 0));
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(g_calls, alone) << "the other engine's turn drew on this engine's budget";
  EXPECT_EQ(vm.Var(2), 7);
  EXPECT_EQ(vm->script.activeBudget, nullptr);
  EXPECT_EQ(second->script.activeBudget, nullptr);
}

// A quit signal ends the turn at the next command; the thread stays where it
// was, so the run ends as a quit from the window would.
TEST_F(TurnBudgetTest, QuitSignalEndsTheTurnAtTheNextCommand) {
  ScriptBuilder b;
  b.Label(1).Op(6, 4).Jump(1);
  ASSERT_TRUE(vm.Load(b, 0));
  g_quitAtCall = 10;
  RunThread(*vm, vm.T(0), 0);
  EXPECT_EQ(g_calls, 10);
  EXPECT_TRUE(vm.T(0).running);
  RunThreadToEnd(*vm, vm.T(0), 0);
  EXPECT_EQ(g_calls, 10) << "a thread run to its end gives way too";
  EXPECT_TRUE(vm.T(0).running);
}

}  // namespace
}  // namespace tavok::test
