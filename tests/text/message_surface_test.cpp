// The message window on the engine's own display: text, gaiji and clears in
// the message surface, layer text on a layer's surface.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/bytes.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/nx/lzf_cell.h"
#include "script/script_thread.h"
#include "text/message_commands.h"
#include "text/message_engine.h"
#include "text/text_surfaces.h"

namespace tavok {
namespace {

// A 24-bit bitmap file of one colour.
std::vector<uint8_t> Bitmap(int w, int h, uint32_t rgb) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes, and (15 + 3) / 4 * 4 gives
  // 16, while 12 pixels take 36 with no padding.
  const int stride = (w * 3 + 3) / 4 * 4;
  std::vector<uint8_t> f(54 + static_cast<size_t>(stride) * h, 0);
  f[0] = 'B';
  f[1] = 'M';
  StoreU32(&f[2], uint32_t(f.size()));
  // The pixels start at byte 54, after the 14-byte file header and the 40-byte info header whose
  // size goes into byte 14.
  StoreU32(&f[10], 54);
  StoreU32(&f[14], 40);
  StoreU32(&f[18], uint32_t(w));
  StoreU32(&f[22], uint32_t(h));
  StoreU16(&f[26], 1);
  StoreU16(&f[28], 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &f[54 + size_t(y) * stride + size_t(x) * 3];
      // Pixels are stored blue, green, red, so the low byte of 0xRRGGBB goes first; the row
      // padding keeps its zeros.
      p[0] = uint8_t(rgb);
      p[1] = uint8_t(rgb >> 8);
      p[2] = uint8_t(rgb >> 16);
    }
  return f;
}

class MessageSurface : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's directory.
    dir = std::filesystem::temp_directory_path() / ("tavok_text_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "gaiji");
    previous = std::filesystem::current_path();
    // The gaiji folder is configured below as the relative path "gaiji", so it resolves against
    // the current directory.
    std::filesystem::current_path(dir);
    ctx = std::make_unique<EngineContext>();
    ASSERT_EQ(SetupDisplayOn(*ctx, nullptr), 1);
    InstallTextDrawing(*ctx);
    InstallMessageWindow(*ctx);
    ctx->modes.engineState = kModeGame;
    ScriptConfig& c = ctx->script.config;
    c.charsPerLine = 40;
    c.maxLines = 4;
    c.colourTable[0] = {0xFFFFFFFF, 0xFF000000};
    // Six bytes: the five letters and the terminating zero.
    std::memcpy(c.gaijiFolder.data(), "gaiji", 6);
    // At speed 0 a single UpdateMessageText types the whole message, which the tests rely on when
    // they look at pixels after one call.
    ctx->systemData.textSpeed = 0;
    ctx->text.window.textX = 100;
    ctx->text.window.textY = 400;
    ctx->text.window.fontSize = ctx->text.window.baseFontSize = 24;
  }
  void TearDown() override {
    // The engine goes first, then the process steps out of the directory, and only then is it
    // deleted; otherwise the current directory would be one that no longer exists.
    ctx.reset();
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
  }
  uint32_t At(int x, int y) { return *ctx->display.messageSurface->Pixel32(x, y); }
  // Writes a picture as a 10-byte header, with the unpacked size at byte 2 and the packed size at
  // byte 6, followed by the LZF data.
  void WriteGaiji(const char* name, const std::vector<uint8_t>& bmp) {
    std::vector<uint8_t> packed = nx::LzfEncode(bmp.data(), bmp.size());
    std::vector<uint8_t> file(10);
    StoreU32(&file[2], uint32_t(bmp.size()));
    StoreU32(&file[6], uint32_t(packed.size()));
    file.insert(file.end(), packed.begin(), packed.end());
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a message can ask for it.
    std::ofstream(dir / "gaiji" / (std::string(name) + ".mgr"), std::ios::binary)
        .write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
  }

  std::filesystem::path dir, previous;
  std::unique_ptr<EngineContext> ctx;
};

TEST_F(MessageSurface, TypesTextAndGaijiIntoTheMessageSurface) {
  WriteGaiji("12", Bitmap(12, 12, 0x00FF00));
  ctx->text.window.gaijiPairs.clear();
  // Three cells of 24 pixels from x = 100: the block to 124, gaiji 12 to 148 and gaiji 99, which
  // has no file, to 172.
  StartMessage(*ctx, "\x81\xA1\\g12\\g99", 1, 1);
  UpdateMessageText(*ctx);
  const NxRect& dirty = ctx->display.messageDirty;
  // ■ with its outline row above and below, then two gaiji cells.
  EXPECT_EQ(dirty, (NxRect{100, 410, 172, 436}));
  // Inside the block: white at coverage 246 over the black outline.
  EXPECT_GE(At(112, 423) & 0xFF, 0xF0u);
  EXPECT_GE(At(112, 423) >> 24, 0xF0u);
  EXPECT_EQ(At(130, 420), 0xFF00FF00u);  // the gaiji picture, scaled to its cell
  EXPECT_EQ(At(160, 420), 0x00FF0000u);  // a missing gaiji: an empty cell
  // At() takes the same coordinates as this rectangle: (112, 423) lies 12 right and 13 down from
  // its corner.
  EXPECT_EQ(ctx->display.messageSurface->Rect(), dirty);
  ClearMessageSurface(*ctx);
  EXPECT_EQ(At(112, 423), 0u);
  // The empty rectangle is inside out, so a union by minimum and maximum returns the first drawn
  // rectangle unchanged: min(800, 100) = 100, max(0, 172) = 172.
  EXPECT_EQ(ctx->display.messageDirty, (NxRect{800, 600, 0, 0}));
}

TEST_F(MessageSurface, FlowTwelveAndXHideTheWindowGroup) {
  StartMessage(*ctx, "\x82\xA0", 1, 1);
  EXPECT_EQ(ctx->display.overlayGroups[0]->Visible(), 1);
  ctx->services.text.hideMessageWindow(*ctx);
  EXPECT_EQ(ctx->display.overlayGroups[0]->Visible(), 0);
  EXPECT_EQ(ctx->text.windowVisible, 0);
  // At speed 0 this call would type the character at once, so an empty rectangle shows that the
  // hidden window holds it back.
  UpdateMessageText(*ctx);  // hidden: nothing is typed
  EXPECT_TRUE(ctx->display.messageDirty.IsEmpty());
}

TEST_F(MessageSurface, FrameFollowsTheTransparencySettingAndNameLayersTheName) {
  MessageWindow& w = ctx->text.window;
  w.textLayer = 9;
  w.nameLayer = 10;
  w.nameLayer2 = 11;
  // A transparency of 40 percent leaves an opacity of 1 - 40 / 100 = 0.6 on the text layer.
  ctx->systemData.windowTransparency = 40;
  std::memcpy(ctx->script.config.nameOpen.data(), "[", 2);
  std::memcpy(ctx->script.config.nameClose.data(), "]", 2);
  StartMessage(*ctx, "[A]\x82\xA0", 1, 1);
  const auto& layers = ctx->display.layers;
  EXPECT_EQ(layers[9].opacitySet, 1);
  EXPECT_DOUBLE_EQ(layers[9].opacity, 0.6);
  EXPECT_EQ(layers[10].visibleSet, 1);
  EXPECT_EQ(layers[10].visible, 1);
  EXPECT_EQ(layers[11].visible, 1);
  StartMessage(*ctx, "\x82\xA2", 2, 1);  // no name: the name layers are hidden
  EXPECT_EQ(layers[10].visible, 0);
  EXPECT_EQ(layers[11].visible, 0);
}

TEST_F(MessageSurface, LayerTextDrawsOnTheLayersSurface) {
  LayerSlot& slot = ctx->display.layers[4];
  slot.surface = std::make_unique<CNxSurface>(32);
  slot.surface->Create(64, 32);
  slot.surface->FillRect(nullptr, 0xFF102030);
  ASSERT_NE(ctx->services.text.drawLayerText, nullptr);
  // The 24-pixel cell at (4, 4) ends before (28, 28): (16, 16) is inside the block and (60, 28)
  // outside the cell.
  EXPECT_EQ(ctx->services.text.drawLayerText(*ctx, 4, 0xFFFFFFFF, 0xFF000000, 4, 4, 24, "\x81\xA1"), 1);
  EXPECT_GE(*slot.surface->Pixel32(16, 16) & 0xFF, 0xF0u);
  EXPECT_EQ(*slot.surface->Pixel32(60, 28), 0xFF102030u);  // nothing cleared around it
  EXPECT_EQ(ctx->services.text.drawLayerText(*ctx, 7, 0xFFFFFFFF, 0, 0, 0, 24, "a"), 1);  // no surface: nothing
}

}  // namespace
}  // namespace tavok
