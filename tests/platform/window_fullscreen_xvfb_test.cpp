// Full screen on a bare X server (Xvfb, no window manager): the real engine
// switches itself to full screen from its scene script, and a screenshot of
// the root window must show the headless frame of the same scene scaled into
// the letterbox rectangle, nearest neighbour, with black bars around it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/nx/png_io.h"
#include "tests/app/tavok_process.h"
#include "tests/platform/scaled_picture.h"

namespace tavok::test {
namespace {

namespace fs = std::filesystem;

bool OnPath(const char* program) {
  return RunProgram("/bin/sh", {"-c", std::string("command -v ") + program}).status == 0;
}

struct ScreenCase {
  int width, height;
  Rect picture;
  const char* what;
  bool smooth = false;  // normal drawing mode: bilinear scaling
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.width << "x" << c.height << " (" << c.what << ")"; }

class FullScreenUnderXvfb : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(FullScreenUnderXvfb, ShowsTheHeadlessFrameLetterboxed) {
  if (!OnPath("xvfb-run") || !OnPath("xwd")) GTEST_SKIP() << "xvfb-run or xwd (x11-apps) is not installed";
  const ScreenCase& screen = GetParam();
  TempDir game, lockDir, work;
  ASSERT_EQ(BuildFullScreenGame(game.path, screen.smooth), "");
  Frame frame;
  ASSERT_EQ(HeadlessFrame(game.path, lockDir.path, frame), "");
  // The headless frame is the scene's picture (so the comparison below is not
  // against a blank screen).
  ASSERT_EQ(frame.At(0, 0), 0xFF00FFu);
  ASSERT_EQ(frame.At(100, 100), 0xC03020u);
  ASSERT_EQ(frame.At(272 + 17, 172 + 200), 0x11C855u);

  // The X server runs the engine and waits until the test has its screenshot.
  WriteText(work / "run.sh",
            "printf '%s\\n%s\\n' \"$DISPLAY\" \"$XAUTHORITY\" > '" + work / "display" + "'\n"
            "'" + TavokPath() + "' --game '" + game.path + "' --max-frames 3000 & pid=$!\n"
            "i=0; while [ ! -e '" + work / "stop" + "' ] && [ $i -lt 400 ]; do sleep 0.05; i=$((i+1)); done\n"
            "if kill -0 $pid 2>/dev/null; then echo engine-alive >&2; kill $pid; fi\n"
            "wait $pid\n");
  const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
  BackgroundProcess server = StartProgram(
      "/bin/sh", {"-c", "xvfb-run -a -s '-screen 0 " + size + "x24' sh '" + work / "run.sh" + "'"},
      {"TAVOK_LOCK_DIR=" + lockDir.path, "-TAVOK_LOG", "-WAYLAND_DISPLAY", "-SDL_VIDEODRIVER"}, work / "err");

  // Screenshots until one shows the expected picture (the engine needs a
  // moment to start and switch), or 15 s have passed.
  Comparison last;
  XwdImage shot;
  std::string display, authority, shotError = "no screenshot taken";
  bool matched = false;
  for (int attempt = 0; attempt < 75 && !matched; ++attempt) {
    usleep(200 * 1000);
    if (display.empty()) {
      ProcessResult d = RunProgram("/bin/cat", {work / "display"});
      const size_t end = d.out.find('\n');
      if (d.status != 0 || end == std::string::npos || end < 2) continue;
      display = d.out.substr(0, end);
      authority = d.out.substr(end + 1, d.out.find('\n', end + 1) - end - 1);
    }
    // xvfb-run's server admits only holders of its cookie.
    ProcessResult x = RunProgram(
        "/bin/sh", {"-c", "xwd -root -silent -display '" + display + "' > '" + work / "root.xwd" + "'"},
        {"XAUTHORITY=" + authority});
    if (x.status != 0) continue;
    shotError = ReadXwd(work / "root.xwd", shot);
    if (!shotError.empty()) continue;
    last = Compare(shot, frame, {0, 0, shot.width, shot.height}, screen.picture);
    if (!screen.smooth) {
      matched = last.pictureMismatches == 0 && last.barMismatches == 0;
    } else {
      // Bilinear: flat areas keep their colour, edges and the gradient block
      // get in-between colours that nearest scaling never makes.
      const long area = long(screen.picture.w) * screen.picture.h;
      const int cx = screen.picture.x + screen.picture.w / 8, cy = screen.picture.y + screen.picture.h / 6;
      matched = last.barMismatches == 0 && last.pictureMismatches > 0 && last.pictureMismatches < area / 4 &&
                shot.At(cx, cy) == frame.At(100, 100);
    }
  }
  WriteText(work / "stop", "");
  server.Wait();
  const std::string err = server.Err();
  EXPECT_NE(err.find("engine-alive"), std::string::npos) << "the engine ended early: " << err;
  ASSERT_EQ(shotError, "");
  EXPECT_EQ(shot.width, screen.width);
  EXPECT_EQ(shot.height, screen.height);
  EXPECT_TRUE(matched) << screen.what << ": " << last.pictureMismatches << " picture and " << last.barMismatches
                       << " bar pixels differ; first: " << last.first << "\nengine stderr: " << err;
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FullScreenUnderXvfb,
    ::testing::Values(ScreenCase{1000, 600, {100, 0, 800, 600}, "bars left and right, one to one"},
                      ScreenCase{1600, 1200, {0, 0, 1600, 1200}, "twice the size, no bars"},
                      ScreenCase{1280, 1024, {0, 32, 1280, 960}, "bars above and below, 1.6 times"},
                      ScreenCase{1024, 768, {0, 0, 1024, 768}, "1.28 times, no bars"},
                      ScreenCase{1600, 1200, {0, 0, 1600, 1200}, "twice the size, smooth", true}),
    [](const auto& info) {
      return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
             (info.param.smooth ? "Smooth" : "");
    });

}  // namespace
}  // namespace tavok::test
