// Prepared thumbnails: a one-cell image pack in the thumbnail folder, named
// after a picture of the scene, stands in for the reduced screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/engine_context.h"
#include "save/game/thumbnail.h"
#include "tests/graphics_display/pack_builder.h"
#include "tests/save/lzf_file.h"
#include "tests/save/save_fixture.h"

namespace tavok {
namespace {

using test::SaveFixture;

// Pixel (x, y) of the prepared picture, counted from its top left.
uint32_t PreparedColour(int x, int y) { return 0xFF000000u | uint32_t(x * 3) << 16 | uint32_t(y * 4) << 8 | 0x5A; }

std::vector<uint8_t> OneCellPack() {
  return testing::Pack({testing::PictureBitmap(80, 60, PreparedColour, 32)});
}

// True when the thumbnail holds the prepared picture: BGR, bottom row first.
bool HoldsPrepared(const EngineContext& ctx) {
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const uint8_t* p = &ctx.saves.thumbnailPixels[(size_t(59 - y) * 80 + size_t(x)) * 3];
      const uint32_t c = PreparedColour(x, y);
      if (p[0] != uint8_t(c) || p[1] != uint8_t(c >> 8) || p[2] != uint8_t(c >> 16)) return false;
    }
  return true;
}

void Write(const SaveFixture& f, const std::string& relative, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path path = f.game().game() / relative;
  std::filesystem::create_directories(path.parent_path());
  test::WriteBytes(path.string(), bytes);
}

constexpr const char* kFromTheRoot = "(absolute)";

TEST(PreparedThumbnail, WhichPictureDecidesAndWhatItMustBe) {
  struct Case {
    const char* what;
    const char* folder;
    const char* layer2;    // picture of layer 2 ("" none)
    const char* layer5;    // picture of layer 5
    const char* shown;     // a picture of the extra list
    bool prepared;
  };
  // thumbs/ev.mgr is a one-cell pack, thumbs/two.mgr a two-cell one,
  // thumbs/flat.mgr no pack at all; ev.mgr beside the game is a one-cell pack.
  const Case cases[] = {
      {"a layer's picture has one", "thumbs", "", "Scenario\\ev.mgr", "", true},
      {"the name's folder is replaced by the thumbnail folder", "thumbs", "", "Other\\ev.mgr", "", true},
      {"a name without a backslash is passed over", "thumbs", "ev.mgr", "Scenario\\ev.mgr", "", true},
      {"the first file that opens decides: two cells", "thumbs", "Scenario\\two.mgr", "Scenario\\ev.mgr", "", false},
      {"the first file that opens decides: no pack", "thumbs", "Scenario\\flat.mgr", "Scenario\\ev.mgr", "", false},
      {"a missing file is passed over", "thumbs", "Scenario\\none.mgr", "Scenario\\ev.mgr", "", true},
      {"the extra picture list after the layers", "thumbs", "", "", "Scenario\\ev.mgr", true},
      {"no picture has one", "thumbs", "", "Scenario\\none.mgr", "", false},
      // Without a folder a name's tail would be a path from the root of the
      // file system: here one that leads to a one-cell pack, which is not
      // taken, because without a folder no prepared thumbnail is looked for.
      {"no thumbnail folder", "", "", kFromTheRoot, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SaveFixture f("thumb_prepared");
    Write(f, "thumbs/ev.mgr", OneCellPack());
    Write(f, "ev.mgr", OneCellPack());
    Write(f, "thumbs/two.mgr",
          testing::Pack({testing::PictureBitmap(80, 60, PreparedColour, 32), testing::SolidBitmap(80, 60, 0xFF00FF00, 32)}));
    Write(f, "thumbs/flat.mgr", testing::PictureBitmap(80, 60, PreparedColour, 32));
    EngineContext& ctx = f.ctx();
    SaveFixture::Name(ctx.script.config.thumbnailFolder, c.folder);
    SaveFixture::Name(ctx.display.layers[1].name, c.layer2);
    std::string layer5 = c.layer5;
    if (layer5 == kFromTheRoot) {
      // "x" and the absolute path of thumbs/ev.mgr written with backslashes.
      layer5 = "x" + (f.game().game() / "thumbs" / "ev.mgr").string();
      std::replace(layer5.begin(), layer5.end(), '/', '\\');
      if (layer5.size() >= ctx.display.layers[4].name.size()) GTEST_SKIP() << "temporary folder path too long";
    }
    SaveFixture::Name(ctx.display.layers[4].name, layer5.c_str());
    if (*c.shown) {
      std::memcpy(ctx.display.shownPictures[0].data(), c.shown, std::strlen(c.shown));
      ctx.display.shownPictureCount = 1;
    }
    ctx.saves.thumbnailPixels.fill(0x77);  // what an earlier save left
    ctx.saves.thumbnailHeader.fill(0);
    CaptureThumbnail(ctx);
    EXPECT_EQ(HoldsPrepared(ctx), c.prepared);
    if (!c.prepared)  // the screen is used: none here, so the thumbnail is black
      EXPECT_TRUE(std::all_of(ctx.saves.thumbnailPixels.begin(), ctx.saves.thumbnailPixels.end(),
                              [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(ctx.saves.thumbnailHeader, ThumbnailHeader());
  }
}

// The prepared picture is what the save stores and what a load reads back.
TEST(PreparedThumbnail, TheQuickSaveStoresIt) {
  SaveFixture f("thumb_saved");
  Write(f, "thumbs/ev.mgr", OneCellPack());
  EngineContext& ctx = f.ctx();
  ASSERT_TRUE(f.StartScene());
  SaveFixture::Name(ctx.script.config.thumbnailFolder, "thumbs");
  SaveFixture::Name(ctx.display.layers[0].name, "Scenario\\ev.mgr");
  ctx.modes.engineState = kModeGame;
  ctx.modes.autoSaveRequest = 1;
  AutoSave(ctx);
  ctx.saves.thumbnailPixels.fill(0);
  ASSERT_EQ(LoadGame(ctx, "scene100.dat", 0), 1);
  std::copy_n(ctx.saves.saveImage.begin() + 0x08E49C, kThumbnailPixelsSize, ctx.saves.thumbnailPixels.begin());
  EXPECT_TRUE(HoldsPrepared(ctx));
}

}  // namespace
}  // namespace tavok
