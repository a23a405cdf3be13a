#pragma once
// A display with an old and a new scene ready for a transition: layer 1
// shows the old picture, a pending load of layer 1 holds the new one.
#include "graphics/display/transition.h"
#include "graphics/display/transition_commands.h"
#include "tests/graphics_display/display_fixture.h"

namespace tavok::testing {

class TransitionFixture : public DisplayFixture {
 protected:
  static constexpr uint32_t kOld = 0xFFFF0000, kNew = 0xFF0000FF, kWhite = 0xFFFFFFFF;

  // Old scene on screen, the new one waiting in layer 1's pending load.
  void PrepareScenes(const std::string& oldPack = "old.mgr", const std::string& newPack = "new.mgr") {
    if (!std::filesystem::exists(dir_ / "old.mgr")) WriteSolidPack("old.mgr", 800, 600, kOld);
    if (!std::filesystem::exists(dir_ / "new.mgr")) WriteSolidPack("new.mgr", 800, 600, kNew);
    Run(LayerCommand(0).N(1).S(oldPack));
    Tick();
    Run(LayerCommand(0).N(1).S(newPack));
  }
  // Group 3 command on `thread` (the scene thread unless given).
  int Fx(LayerCommand cmd, int slot = 0, ScriptThread* thread = nullptr) {
    return RunWith(&RunTransitionCommand, std::move(cmd), slot, thread ? *thread : Scene());
  }
  int Transition(int32_t kind, int32_t frames, const std::string& rule = "", uint8_t keepText = 1) {
    return Fx(std::move(LayerCommand(0).N(kind).S(rule).N(frames * 33).B(keepText)));
  }
  int Effect(int32_t kind, int32_t frames, uint8_t keepText = 1) {
    return Fx(std::move(LayerCommand(1).N(kind).N(frames * 33).B(keepText)));
  }
  // One frame of the display as the tick runs it.
  int Tick() {
    int ok = UpdateDisplay(*ctx);
    PresentFrame(*ctx);
    return ok;
  }
  CNxExtendSprite* Old() { return ctx->display.effectSprites[0]; }
  CNxExtendSprite* New() { return ctx->display.effectSprites[1]; }
  const TransitionRecord& Record() { return ctx->display.transition; }
};

}  // namespace tavok::testing
