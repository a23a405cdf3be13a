#pragma once
// A display on an in-memory window, a scene script assembled from source and
// run in T7 to set layers and hooks up, and the hook pass run frame by frame
// with the input record filled by hand.
#include <gtest/gtest.h>

#include <string>

#include "graphics/display/display_hooks.h"
#include "script/asm/assembler.h"
#include "script/dispatcher.h"
#include "script/loader.h"
#include "tests/graphics_display/display_fixture.h"
#include "ui/hooks/hook_pass.h"
#include "ui/hooks/hook_wiring.h"

namespace tavok::testing {

class HookFixture : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    InstallDisplayHooks(*ctx);  // group 2
    InstallEventHooks(*ctx);
    ctx->modes.engineState = kModeTitle;
    WriteSolidPack("box.mgr", 100, 50, 0xFF336699);
  }

  // Assembles `source` into T7 and runs it one turn, then loads the pictures.
  void Script(const std::string& source) {
    scriptasm::AsmResult r = scriptasm::Assemble(source, "hooks.s");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0].ToString());
    ASSERT_TRUE(LoadScriptFromMemory(*ctx, r.bytes, Scene()));
    RunThread(*ctx, Scene(), 0);
    Frame();
  }
  // One hook pass with the pointer at (x, y); `press` is a click edge.
  void Pass(int x, int y, bool press = false) {
    InputRecord& in = ctx->input;
    in.x = x;
    in.y = y;
    in.leftPress = press ? 1 : 0;
    in.leftDown = press ? 1 : 0;
    in.leftUp = press ? 0 : 1;
    RunHookPass(*ctx);
    Frame();
  }
  int32_t Var(int n) const { return ctx->script.sceneVars[size_t(n - 1)]; }
  HookRecord& Hook(int layer) { return ctx->hooks.records[size_t(layer - 1)]; }
  uint32_t LabelOffset(int id) { return Scene().labels[size_t(id - 1)]; }
};

}  // namespace tavok::testing
