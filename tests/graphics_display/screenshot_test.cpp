// The screenshot an unattended run writes.
#include "tests/graphics_display/display_fixture.h"

#include "common/file_util.h"
#include "save/screenshot/write_screenshot.h"

namespace tavok::testing {
namespace {

using Screenshot = DisplayFixture;

// Writes layers through the normal command path, saves the composed screen to screenshot.bmp and
// reads the file back byte by byte. Layer commands take effect in UpdateLayers, so it has to run
// before WriteScreenshot. The second test writes the same file twice to show that the later
// picture replaces the earlier one.
TEST_F(Screenshot, IsTheComposedTreeAsA24BitBottomUpBitmap) {
  WriteSolidPack("red.mgr", 10, 5, 0xFFFF0000);
  Run(LayerCommand(0).N(1).S("red.mgr"));
  Run(LayerCommand(1).N(1).N(100).N(0));
  UpdateLayers(*ctx);
  ASSERT_TRUE(WriteScreenshot(ctx->display));
  std::vector<uint8_t> file;
  ASSERT_TRUE(ReadWholeFile("screenshot.bmp", file));
  // 54 header bytes plus 800 * 600 * 3 pixel bytes; a row of 2400 bytes is a multiple of 4 and
  // needs no padding.
  ASSERT_EQ(file.size(), 1440054u);
  EXPECT_EQ(file[0], 'B');
  EXPECT_EQ(file[1], 'M');
  EXPECT_EQ(LoadU32(&file[2]), 1440054u);
  EXPECT_EQ(LoadU32(&file[10]), 54u);
  EXPECT_EQ(LoadU32(&file[14]), 40u);
  EXPECT_EQ(LoadI32(&file[18]), 800);
  EXPECT_EQ(LoadI32(&file[22]), 600);
  EXPECT_EQ(LoadU16(&file[26]), 1);
  EXPECT_EQ(LoadU16(&file[28]), 24);
  EXPECT_EQ(LoadU32(&file[30]), 0u);
  EXPECT_EQ(LoadU32(&file[34]), 1440000u);
  auto pixel = [&](int x, int y) {  // top-down screen coordinates
    const uint8_t* p = &file[54 + size_t(599 - y) * 2400 + size_t(x) * 3];
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  };
  // The 10 x 5 picture at (100, 0) covers x 100 to 109 and y 0 to 4, so these points sit just
  // inside and just outside its edges.
  EXPECT_EQ(pixel(100, 0), 0xFF0000u);
  EXPECT_EQ(pixel(109, 4), 0xFF0000u);
  EXPECT_EQ(pixel(99, 0), 0xFFFFFFu);
  EXPECT_EQ(pixel(100, 5), 0xFFFFFFu);
  EXPECT_EQ(pixel(799, 599), 0xFFFFFFu);
}

TEST_F(Screenshot, HiddenLayersAreAbsentAndASecondRunReplacesTheFile) {
  WriteSolidPack("red.mgr", 800, 600, 0xFFFF0000);
  Run(LayerCommand(0).N(1).S("red.mgr"));
  UpdateLayers(*ctx);
  WriteScreenshot(ctx->display);
  std::vector<uint8_t> first, second;
  ASSERT_TRUE(ReadWholeFile("screenshot.bmp", first));
  Run(LayerCommand(2).N(1).B(0));
  UpdateLayers(*ctx);
  WriteScreenshot(ctx->display);
  ASSERT_TRUE(ReadWholeFile("screenshot.bmp", second));
  ASSERT_EQ(second.size(), 1440054u);
  EXPECT_EQ(first[54 + 2], 0xFF);  // red
  // Blue and green tell the two runs apart: both are 0 in the red picture and 255 in the white
  // background.
  EXPECT_EQ(second[54 + 0], 0xFF);  // white: the layer is hidden
  EXPECT_EQ(second[54 + 1], 0xFF);
}

}  // namespace
}  // namespace tavok::testing
