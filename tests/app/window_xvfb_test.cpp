// The real window under a virtual X server: it opens with its menu bar above
// an 800x600 client area showing the presented picture, checked on a
// screenshot taken by xwd.
#include <gtest/gtest.h>

#include <cstdint>

#include "tavok_process.h"
#include "tests/platform/xwd_image.h"

namespace tavok::test {
namespace {

bool OnPath(const char* program) {
  return RunProgram("/bin/sh", {"-c", std::string("command -v ") + program}).status == 0;
}

TEST(WindowUnderXvfb, ClientAreaIs800By600BelowTheBarAndShowsThePresentedPicture) {
  if (!OnPath("xvfb-run") || !OnPath("xwd")) GTEST_SKIP() << "xvfb-run or xwd (x11-apps) is not installed";
  TempDir game, lockDir;
  // The scene shows its picture for 10 s; the run ends after 60 ticks.
  ASSERT_EQ(BuildHalfRedGame(game.path, "TavokWindowTest", 10000), "");
  const std::string shot = game / "window.xwd";
  // Start the engine, wait for its window, take the screenshot, let it end.
  const std::string script =
      "\"" + TavokPath() + "\" --game \"" + game.path + "\" --max-frames 60 & pid=$!\n"
      "i=0; while [ $i -lt 100 ] && ! xwd -name TavokWindowTest -silent >/dev/null 2>&1; do sleep 0.05; i=$((i+1)); done\n"
      "sleep 0.6\n"
      "xwd -name TavokWindowTest -silent > \"" + shot + "\"; shot=$?\n"
      "wait $pid; echo \"engine=$? xwd=$shot\"\n";
  ProcessResult r = RunProgram("/bin/sh", {"-c", "xvfb-run -a -s '-screen 0 1024x768x24' sh -c '" + script + "'"},
                               {"TAVOK_LOCK_DIR=" + lockDir.path, "-TAVOK_LOG"});
  ASSERT_NE(r.out.find("engine=0 xwd=0"), std::string::npos) << r.out << r.err;

  XwdImage image;
  ASSERT_EQ(ReadXwd(shot, image), "");
  // The window holds the menu bar and the client area below it (there is no
  // window manager to add a frame).
  EXPECT_EQ(image.width, 800);
  const int bar = image.height - 600;
  EXPECT_GT(bar, 10);
  EXPECT_LT(bar, 40);
  ASSERT_GE(image.width, 800);
  ASSERT_GE(bar, 0);
  // The scene's red picture on the left half, the screen's white on the right.
  struct Probe {
    int x, y;
    uint32_t rgb;
  };
  for (auto [x, y, rgb] : {Probe{0, 0, 0xFF0000}, Probe{399, 599, 0xFF0000}, Probe{400, 300, 0xFFFFFF},
                           Probe{799, 599, 0xFFFFFF}}) {
    EXPECT_EQ(image.At(x, bar + y), rgb) << "client pixel " << x << "," << y;
  }
}

}  // namespace
}  // namespace tavok::test
