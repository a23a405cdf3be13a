// The buttons game in a real window under Xvfb, driven by real X pointer
// events from xdotool: the start button lights up under the pointer, a click
// starts the game, and a click on a choice link shows that way's picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/e2e/buttons_game.h"
#include "tests/graphics_display/x_session.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

struct Screen {
  std::string display;
  fs::path file;
  test::XwdImage image;
  bool Capture() { return CaptureScreen(display, file, image); }
  // Captures until `ok` holds on a capture, for up to `seconds`.
  bool WaitFor(const std::function<bool(const test::XwdImage&)>& ok, double seconds) {
    for (int i = 0; i < int(seconds * 10); ++i) {
      if (Capture() && ok(image)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  void Xdotool(const std::string& args) {
    std::string command = "DISPLAY=" + display + " " + kXdotool + " " + args;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
};

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

TEST(E2eButtonsWindow, RealPointerEventsHoverClickAndChoose) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  if (!fs::exists(kXvfb) || !fs::exists(kXwd) || !fs::exists(kXdotool))
    GTEST_SKIP() << "Xvfb, xwd or xdotool is not installed";
  Game game = BuildButtonsGame();
  ASSERT_EQ(game.error, "");

  Child server;
  const int number = StartXvfb(server);
  ASSERT_GE(number, 0) << "Xvfb did not start";
  Screen screen{":" + std::to_string(number), game.dir / "root.xwd", {}};

  Child engine;
  StartEngineWindowed(engine, screen.display, game.dir, 3000, EnginePath().string());

  // Where the window's picture is: the top-left pixel of the start button,
  // found as a whole 200x50 rectangle of its colour (a menu bar above the
  // picture may hold the same grey).
  int ox = -1, oy = -1;
  const uint32_t grey = Rgb(kButton);
  ASSERT_TRUE(screen.WaitFor(
      [&](const test::XwdImage& c) {
        for (int y = 0; y + 50 <= c.height; ++y)
          for (int x = 0; x + 200 <= c.width; ++x)
            if (c.At(x, y) == grey && c.At(x + 199, y) == grey && c.At(x, y + 49) == grey &&
                c.At(x + 199, y + 49) == grey && c.At(x + 100, y + 25) == grey) {
              ox = x - 300, oy = y - 200;
              return true;
            }
        return false;
      },
      15))
      << "the title screen never appeared";
  auto at = [&](int x, int y) { return std::to_string(ox + x) + " " + std::to_string(oy + y); };
  auto pixel = [&](int x, int y) { return [=](const test::XwdImage& c) { return c.At(ox + x, oy + y); }; };
  auto is = [&](int x, int y, uint32_t colour) {
    return [=](const test::XwdImage& c) { return pixel(x, y)(c) == Rgb(colour); };
  };

  screen.Xdotool("mousemove " + at(350, 225));
  EXPECT_TRUE(screen.WaitFor(is(350, 225, kButtonHover), 5)) << "the button did not light up under the pointer";
  EXPECT_EQ(pixel(350, 325)(screen.image), Rgb(kButton)) << "the other button stays as it was";

  screen.Xdotool("mousemove " + at(600, 500));
  EXPECT_TRUE(screen.WaitFor(is(350, 225, kButton), 5)) << "the button did not go back when the pointer left";

  ASSERT_TRUE(ClickAt(screen.display, ox + 350, oy + 225));
  EXPECT_TRUE(screen.WaitFor(is(350, 225, kBackground), 5)) << "the click did not start the game";

  // The choice: "南へ行く" is the second link, on the window's third line.
  std::this_thread::sleep_for(std::chrono::seconds(2));  // typed out by then
  ASSERT_TRUE(ClickAt(screen.display, ox + 60, oy + 530));
  EXPECT_TRUE(screen.WaitFor(is(10, 10, kSouth), 5)) << "choosing south did not show its picture";

  engine.Stop();
  server.Stop();
}

}  // namespace
}  // namespace tavok::e2e
