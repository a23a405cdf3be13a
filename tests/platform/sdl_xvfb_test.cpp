// The SDL window backend on a virtual X server: desktop full screen shows the
// picture letterboxed, the pointer maps back to 800x600, and the window
// returns. The test runs itself again under xvfb-run (skipped without it).
#include <gtest/gtest.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/sdl_platform.h"

namespace tavok {
namespace {

constexpr const char* kInner = "TAVOK_SDL_TEST_INNER";

void Pump(Platform& p, int rounds) {
  for (int i = 0; i < rounds; ++i) {
    while (p.EventWaiting()) p.DispatchEvent();
    SDL_Delay(10);
  }
}

void RunInner() {
  std::string why;
  auto p = CreateSdlPlatform(MakeClock(false), &why);
  ASSERT_NE(p, nullptr) << why;
  ASSERT_TRUE(p->CreateMainWindow());
  EXPECT_FALSE(p->CreateMainWindow()) << "one main window only";
  p->CenterAndShowWindow();
  Pump(*p, 30);
  // A 800x600 client area, centred on the 1280x1024 screen.
  int x = 0, y = 0;
  SDL_WarpMouseGlobal(240, 212);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  SDL_WarpMouseGlobal(100, 100);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, -140) << "outside the window: negative client coordinates";

  ASSERT_TRUE(p->CanFullScreen());
  ASSERT_TRUE(p->SetFullScreen(true));
  Pump(*p, 30);
  EXPECT_TRUE(p->IsFullScreen());
  // 1280x1024 shows the picture at 1280x960 from y = 32.
  SDL_WarpMouseGlobal(640, 512);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  SDL_WarpMouseGlobal(100, 10);
  SDL_Delay(30);
  p->GetPointer(x, y);
  EXPECT_EQ(x, 62);
  EXPECT_LT(y, 0) << "the bar above the picture is outside it";

  ASSERT_TRUE(p->SetFullScreen(false));
  Pump(*p, 30);
  EXPECT_FALSE(p->IsFullScreen());
}

TEST(SdlUnderXvfb, FullScreenLetterboxesAndMapsThePointerBack) {
  if (std::getenv(kInner)) {
    RunInner();
    return;
  }
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  char self[4096];
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  self[n] = 0;
  std::string command = std::string(kInner) + "=1 xvfb-run -a -s '-screen 0 1280x1024x24' '" + self +
                        "' --gtest_filter=SdlUnderXvfb.FullScreenLetterboxesAndMapsThePointerBack >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << "the run under Xvfb failed; run it by hand: " << command;
}

}  // namespace
}  // namespace tavok
