// The screen presents into the platform's frame (headless backend): what the
// platform shows equals the sprite tree rendered, and full screen follows the
// platform's answer.
#include <gtest/gtest.h>

#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "platform/core/clock.h"
#include "platform/headless/headless_platform.h"

namespace tavok {
namespace {

TEST(PlatformPresent, TheHeadlessFrameEqualsTheRenderedTree) {
  HeadlessPlatform platform(std::make_unique<VirtualClock>());
  ASSERT_TRUE(platform.CreateMainWindow());
  auto ctx = std::make_unique<EngineContext>();
  ctx->platform = &platform;
  ASSERT_EQ(SetupDisplay(*ctx), 1);
  // A picture in the message window's group, which starts hidden.
  ctx->display.messageSurface->SetOrigin(0, 0);
  NxRect box{10, 20, 60, 40};
  ctx->display.messageSurface->FillRect(&box, 0xFF00FF00);
  ctx->display.messageSurface->InvalidateContents();
  ctx->display.overlayGroups[0]->Show(1);
  ASSERT_EQ(PresentFrame(*ctx), 1);
  const uint8_t* frame = platform.FramePixels();
  auto at = [&](int x, int y) {
    const uint8_t* p = frame + y * Platform::kFramePitch + x * 4;
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
  };
  EXPECT_EQ(at(10, 20), 0x00FF00u);
  EXPECT_EQ(at(59, 39), 0x00FF00u);
  EXPECT_EQ(at(60, 39), 0xFFFFFFu);  // the white background
  EXPECT_EQ(at(799, 599), 0xFFFFFFu);
  // The headless platform has no screen to fill: full screen is refused.
  EXPECT_EQ(SetFullScreen(*ctx, 1), 0);
  EXPECT_FALSE(ctx->display.screen->FullScreenActive());
  EXPECT_EQ(SetFullScreen(*ctx, 0), 1);
}

}  // namespace
}  // namespace tavok
