#pragma once
// A display with an old and a new scene ready for a transition: layer 1
// shows the old picture, a pending load of layer 1 holds the new one.
#include <functional>

#include "graphics/display/transition.h"
#include "graphics/display/transition_commands.h"
#include "tests/graphics_display/display_fixture.h"

namespace tavok::testing {

// An 8-bit bottom-up bitmap with a grey palette: each pixel's byte is value(x, y).
inline std::vector<uint8_t> GreyBitmap(int w, int h, const std::function<uint8_t(int, int)>& value) {
  int stride = (w + 3) / 4 * 4;
  ByteWriter f;
  f.U16(0x4D42);
  f.U32(uint32_t(54 + 1024 + stride * h));
  f.U32(0);
  f.U32(54 + 1024);
  f.U32(40);
  f.I32(w);
  f.I32(h);
  f.U16(1);
  f.U16(8);
  f.Zeros(24);
  for (int i = 0; i < 256; ++i) {
    f.U8(uint8_t(i));
    f.U8(uint8_t(i));
    f.U8(uint8_t(i));
    f.U8(0);
  }
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) f.U8(value(x, y));
    f.Zeros(size_t(stride - w));
  }
  return f.Data();
}

// A 24-bit bottom-up bitmap whose pixel (x, y) is colour(x, y), 0xRRGGBB.
inline std::vector<uint8_t> PictureBitmap(int w, int h, const std::function<uint32_t(int, int)>& colour) {
  int stride = (w * 3 + 3) / 4 * 4;
  ByteWriter f;
  f.U16(0x4D42);
  f.U32(uint32_t(54 + stride * h));
  f.U32(0);
  f.U32(54);
  f.U32(40);
  f.I32(w);
  f.I32(h);
  f.U16(1);
  f.U16(24);
  f.Zeros(24);
  for (int y = h - 1; y >= 0; --y) {
    for (int x = 0; x < w; ++x) {
      uint32_t c = colour(x, y);
      f.U8(uint8_t(c));
      f.U8(uint8_t(c >> 8));
      f.U8(uint8_t(c >> 16));
    }
    f.Zeros(size_t(stride - w * 3));
  }
  return f.Data();
}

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
    ScriptThread& t = thread ? *thread : Scene();
    auto code = std::make_shared<std::vector<uint8_t>>(cmd.Bytes());
    t.code = code;
    t.codeSize = uint32_t(code->size());
    t.cursor = 0;
    t.running = 1;
    return RunTransitionCommand(*ctx, t, slot);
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
