#pragma once
// A display built on an in-memory window inside a scratch folder, with image
// packs written there and layer commands run from hand-made bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/bytes.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/display/layer_commands.h"
#include "graphics/display/layer_update.h"
#include "tests/graphics_display/pack_builder.h"
#include "tests/graphics_sprite/fake_window.h"

namespace tavok::testing {

// The bytes of one group 2 command after its group byte.
class LayerCommand {
 public:
  explicit LayerCommand(uint8_t sub) { w_.U8(sub); }
  LayerCommand& N(int32_t v) { w_.U8(0); w_.I32(v); return *this; }
  LayerCommand& B(uint8_t v) { w_.U8(v); return *this; }
  LayerCommand& S(const std::string& s) { w_.U32(uint32_t(s.size())); w_.Bytes(s.data(), s.size()); return *this; }
  std::vector<uint8_t> Bytes() { return w_.Data(); }

 private:
  ByteWriter w_;
};

class DisplayFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/tavok-display-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    ctx = std::make_unique<EngineContext>();
    ASSERT_EQ(SetupDisplayOn(*ctx, &window), 1);
  }
  void TearDown() override {
    ctx.reset();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream out(dir_ / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  void WriteSolidPack(const std::string& name, int w, int h, uint32_t colour, int bits = 24) {
    WriteFile(name, Pack({SolidBitmap(w, h, colour, bits)}));
  }

  // Runs one command of a group's handler on thread t as issued by `slot`.
  int RunWith(int (*handler)(EngineContext&, ScriptThread&, int), LayerCommand cmd, int slot, ScriptThread& t) {
    auto code = std::make_shared<std::vector<uint8_t>>(cmd.Bytes());
    t.code = code;
    t.codeSize = uint32_t(code->size());
    t.cursor = 0;
    t.running = 1;
    return handler(*ctx, t, slot);
  }
  // Runs one layer command on `thread` as issued by `slot` (0: not a slot).
  int Run(LayerCommand cmd, int slot = 0, ScriptThread* thread = nullptr) {
    return RunWith(&RunLayerCommand, std::move(cmd), slot, thread ? *thread : other);
  }
  ScriptThread& Scene() { return ctx->script.threads[size_t(kSceneThread)]; }

  int Frame() {
    int ok = UpdateLayers(*ctx);
    PresentFrame(*ctx);
    return ok;
  }
  LayerSlot& Layer(int number) { return ctx->display.layers[size_t(number - 1)]; }

  std::unique_ptr<EngineContext> ctx;
  FakeWindow window;
  ScriptThread other;
  std::filesystem::path dir_, previous_;
};

}  // namespace tavok::testing
