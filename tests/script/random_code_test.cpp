// Random bytecode (fixed seed) never crashes the VM, never runs past its code
// and always gives control back: every turn ends.
#include <gtest/gtest.h>

#include <random>

#include "script/dispatcher.h"
#include "script/parallel_slots.h"
#include "script_builder.h"

namespace tavok::test {
namespace {

int g_budget = 0;
GroupHandler g_flow = nullptr, g_config = nullptr;

// Stops a thread after a budget of commands (random jumps loop easily), and
// keeps random programs from creating folders (configuration 21).
bool Spend(ScriptThread& t) {
  if (--g_budget > 0) return true;
  t.running = 0;
  return false;
}
int CountedFlow(EngineContext& ctx, ScriptThread& t, int slot) {
  return Spend(t) ? g_flow(ctx, t, slot) : 0;
}
int CountedConfig(EngineContext& ctx, ScriptThread& t, int slot) {
  if (t.cursor < t.codeSize && t.Bytes()[t.cursor] == 21) return 0;
  return Spend(t) ? g_config(ctx, t, slot) : 0;
}

TEST(RandomCode, EveryTurnEndsWithinTheCode) {
  std::mt19937 rng(12345);
  for (int program = 0; program < 1500; ++program) {
    VmContext vm;
    g_flow = vm->script.groupHandlers[0];
    g_config = vm->script.groupHandlers[1];
    InstallGroupHandler(*vm, 0, &CountedFlow);
    InstallGroupHandler(*vm, 1, &CountedConfig);
    ScriptBuilder b;
    const int length = int(rng() % 120) + 1;
    for (int i = 0; i < length; ++i) {
      // Mostly small values, so group and sub-op bytes hit real commands.
      const uint32_t r = rng();
      b.Byte(uint8_t(r % 4 == 0 ? r >> 8 : (r >> 8) % 8));
    }
    for (uint32_t id = 1; id <= 4; ++id) b.LabelAt(id, rng() % uint32_t(length + 2));
    b.EntryAt(1, rng() % uint32_t(length));
    const int thread = program % 2 ? kSceneThread : 8;
    ASSERT_TRUE(vm.Load(b, thread));
    vm->modes.engineState = kModeGame;
    vm->modes.skipMode = program % 3 == 0;
    for (int turn = 0; turn < 20; ++turn) {
      g_budget = 2000;
      ScriptThread& t = vm.T(thread);
      RunThread(*vm, t, 0);
      RunParallelSlots(*vm);
      ASSERT_LE(t.cursor, t.codeSize + 1) << "program " << program;
      if (!t.running) break;
    }
  }
}

}  // namespace
}  // namespace tavok::test
