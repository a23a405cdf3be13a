// Group 4: what each command stores, the operands each one reads and the
// values that stop the thread.
#include "script/hooks/hook_registry.h"
#include "tests/ui_hooks/hook_fixture.h"

namespace tavok::testing {
namespace {

class HookCommands : public HookFixture {};

TEST_F(HookCommands, EachKindFillsItsHandler) {
  Script(R"(
    hook.on 5, 0, a
    hook.on 5, 1, b
    hook.on 5, 2, c
    hook.on 5, 3, d
    hook.on 5, 4, e
    end
a: end
b: end
c: end
d: end
e: end
)");
  HookRecord& h = Hook(5);
  EXPECT_EQ(h.enabled, 1);
  // Labels a to e have ids 1 to 5, so kind 0 must land in the leave entry, 1 in over, 2 in click,
  // 3 in trigger and 4 in press.
  EXPECT_EQ(h.leaveEntry, LabelOffset(1));
  EXPECT_EQ(h.overEntry, LabelOffset(2));
  EXPECT_EQ(h.clickOffset, LabelOffset(3));
  EXPECT_EQ(h.triggerEntry, LabelOffset(4));
  EXPECT_EQ(h.pressOffset, LabelOffset(5));
  EXPECT_EQ(h.clickOwner, &Scene());
  EXPECT_EQ(h.pressOwner, &Scene());
  EXPECT_EQ(h.OverThread().code, Scene().code) << "routine threads share the owner's code";
  EXPECT_EQ(h.OverThread().running, 0) << "a routine runs only once the pass starts it";
  EXPECT_EQ(Scene().running, 0) << "the script ran to its end";
}

TEST_F(HookCommands, KindAboveFourReadsNoLabel) {
  // kind 5 is followed directly by the next command
  Script("    hook.on 5, 5\n    assign s1 = 7\n    end\n");
  // Had kind 5 read a label operand, it would have eaten bytes of the assign that follows; s1 = 7
  // shows the reader stayed in step.
  EXPECT_EQ(Var(1), 7);
  EXPECT_EQ(Hook(5).enabled, 0);
}

TEST_F(HookCommands, TriggerRoleAndElementTables) {
  Script(R"(
    hook.trigger 7, 1
    hook.role 8, 3
    hook.role 9, 10
    hook.slot_element 11, 12
    hook.backlog_element 12, 1
    end
)");
  EXPECT_EQ(Hook(7).trigger, 1);
  EXPECT_EQ(ctx->hooks.roles[3], 7) << "roles hold 0-based layers";
  EXPECT_EQ(ctx->hooks.roles[9], 0) << "a role above 9 changes nothing";
  // Both operands are 1-based in the script and 0-based in the table: layer 11, element 12 becomes
  // layer 10 in entry 11.
  EXPECT_EQ(ctx->hooks.slotListElements[11].layer, 10);
  EXPECT_EQ(ctx->hooks.backlogElements[0].layer, 11);
  EXPECT_EQ(ctx->hooks.backlogElements[0].inUse, 1);

  // The state is set by hand because no pass has run here; it gives the reset below something to
  // undo.
  Hook(7).state = kHookTriggered;
  Script("    hook.trigger 7, 0\n    end\n");
  EXPECT_EQ(Hook(7).trigger, 0);
  EXPECT_EQ(Hook(7).state, kHookIdle) << "value 0 also resets the state";
}

TEST_F(HookCommands, OutOfRangeValuesStopTheThread) {
  const char* cases[] = {
      "hook.on 0, 1, 1", "hook.on 311, 1, 1", "hook.on 1, 1, 0", "hook.on 1, 1, 2049",
      "hook.trigger 311, 1", "hook.role 0, 1", "hook.slot_element 1, 13", "hook.slot_element 1, 0",
      "hook.backlog_element 1, 12", ".bytes 04 05",
  };
  for (const char* command : cases) {
    Script(std::string("    ") + command + "\n    assign s1 = 1\n    end\n");
    // The assign after the command is the probe: s1 stays 0 only if the thread stopped before
    // reaching it.
    EXPECT_EQ(Var(1), 0) << command;
    EXPECT_EQ(Scene().running, 0) << command;
  }
}

TEST_F(HookCommands, ASavedHookComesBackWithCopiesOfTheSceneThread) {
  Script("    hook.on 3, 1, over\n    hook.on 3, 2, click\n    end\nover: end\nclick: end\n");
  // The layer argument is 0-based, so 2 means layer 3, and the result is indexed by hook.on kind:
  // 1 is over, 2 is click.
  const SavedHookOffsets saved = SavedOffsetsOf(*ctx, 2);
  EXPECT_EQ(saved[1], LabelOffset(1));
  EXPECT_EQ(saved[2], LabelOffset(2));
  // Clearing first makes sure that what is checked below was put back by RegisterHook and is not
  // left from the script.
  ClearAllHooks(*ctx);
  EXPECT_EQ(Hook(3).enabled, 0);
  // Offsets alone are passed in, so the click owner and the routine thread's code have to come
  // from the scene thread.
  RegisterHook(*ctx, 2, saved);
  EXPECT_EQ(Hook(3).enabled, 1);
  EXPECT_EQ(Hook(3).overEntry, saved[1]);
  EXPECT_EQ(Hook(3).clickOwner, &Scene());
  EXPECT_EQ(Hook(3).OverThread().code, Scene().code);
}

}  // namespace
}  // namespace tavok::testing
