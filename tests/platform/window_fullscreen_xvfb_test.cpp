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
#include "tests/platform/xwd_image.h"

namespace tavok::test {
namespace {

namespace fs = std::filesystem;

bool OnPath(const char* program) {
  return RunProgram("/bin/sh", {"-c", std::string("command -v ") + program}).status == 0;
}

// Four flat quadrants, a one-pixel magenta frame (the picture's edges must
// land on the rectangle's edges), and in the middle a 256x256 block where red
// is the column and green the row, so a pixel fetched from a wrong place shows.
png::Image TestPicture() {
  png::Image p;
  p.width = 800;
  p.height = 600;
  p.format = png::Format::Rgb;
  p.pixels.resize(size_t(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      uint32_t rgb = y < 300 ? (x < 400 ? 0xC03020 : 0x2080C0) : (x < 400 ? 0x30A050 : 0xE0D040);
      if (x == 0 || y == 0 || x == 799 || y == 599) rgb = 0xFF00FF;
      if (x >= 272 && x < 528 && y >= 172 && y < 428) rgb = uint32_t(x - 272) << 16 | uint32_t(y - 172) << 8 | 0x55;
      uint8_t* d = &p.pixels[(size_t(y) * p.width + x) * 3];
      d[0] = uint8_t(rgb >> 16), d[1] = uint8_t(rgb >> 8), d[2] = uint8_t(rgb);
    }
  }
  return p;
}

// A game whose scene shows the test picture on layer 1 and then asks for full
// screen through the setting command, as a game's options would.
std::string BuildFullScreenGame(const std::string& dir, bool smooth) {
  std::string error;
  fs::create_directories(dir + "/Scenario");
  if (!png::WriteFile(dir + "/picture.png", TestPicture(), &error)) return "picture.png: " + error;
  ProcessResult img = RunProgram(ToolPath(), {"img", "-o", dir + "/Scenario/picture.mgr", dir + "/picture.png"});
  if (img.status != 0) return "tavok-tool img: " + img.err;
  const std::string system = "    cfg.title \"TavokFullScreen\"\n    cfg.script 2, \"Scenario\\game.msc\"\n    mode 2\n    end\n";
  if (std::string e = Assemble(system, dir + "/Scenario/system.msc"); !e.empty()) return e;
  if (std::string e = Assemble("    scene \"Scenario\\scene.msc\"\n    end\n", dir + "/Scenario/game.msc"); !e.empty())
    return e;
  return Assemble(
      "    lay.load 1, \"Scenario\\picture.mgr\"\n    lay.visible 1, 1\n" +
      // The light drawing mode scales with nearest neighbour, so every screen
      // pixel is a picture pixel; the normal (smooth) mode scales bilinearly.
      std::string(smooth ? "" : "    cfg.setting 19, 0, 1\n") + "    cfg.setting 18, 0, 1\n    wait 60000, 0\n    end\n",
      dir + "/Scenario/scene.msc");
}

struct Frame {
  std::vector<uint32_t> rgb;  // 800x600
  uint32_t At(int x, int y) const { return rgb[size_t(y) * 800 + size_t(x)]; }
};

// The last frame a headless run of the game presented.
std::string HeadlessFrame(const std::string& game, const std::string& lockDir, Frame& out) {
  TempDir dumps;
  ProcessResult r = RunProgram(TavokPath(), {"--game", game, "--headless", "--virtual-clock", "--max-frames", "30",
                                             "--dump-frames", dumps.path},
                               {"TAVOK_LOCK_DIR=" + lockDir, "-TAVOK_LOG"});
  if (r.status != 0) return "headless run: status " + std::to_string(r.status) + ": " + r.err;
  fs::path last;
  for (const auto& e : fs::directory_iterator(dumps.path))
    if (e.path().extension() == ".png" && e.path() > last) last = e.path();
  if (last.empty()) return "the headless run presented no frame";
  png::Image image;
  std::string error;
  if (!png::ReadFile(last.string(), image, &error)) return error;
  if (image.width != 800 || image.height != 600) return "frame dump is not 800x600";
  out.rgb.resize(800 * 600);
  const int channels = image.Channels();
  for (size_t i = 0; i < out.rgb.size(); ++i) {
    const uint8_t* p = &image.pixels[i * channels];
    out.rgb[i] = channels >= 3 ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : uint32_t(p[0]) * 0x010101;
  }
  return "";
}

struct Rect {
  int x, y, w, h;
};

// The frame pixel that nearest-neighbour scaling puts at offset d of a span of
// `shown` pixels showing `full` ones: the pixel under that pixel's centre.
int SourceOf(int d, int full, int shown) { return int((int64_t(2 * d + 1) * full) / (2 * int64_t(shown))); }

struct Comparison {
  long pictureMismatches = 0, barMismatches = 0;
  std::string first;  // where the first mismatch is
};

Comparison Compare(const XwdImage& shot, const Frame& frame, const Rect& r) {
  Comparison c;
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      const uint32_t want = inside ? frame.At(SourceOf(x - r.x, 800, r.w), SourceOf(y - r.y, 600, r.h)) : 0x000000;
      const uint32_t got = shot.At(x, y);
      if (got == want) continue;
      ++(inside ? c.pictureMismatches : c.barMismatches);
      if (c.first.empty()) {
        char text[120];
        std::snprintf(text, sizeof text, "screen pixel %d,%d is %06X, expected %06X (%s)", x, y, got, want,
                      inside ? "picture" : "bar");
        c.first = text;
      }
    }
  }
  return c;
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
    last = Compare(shot, frame, screen.picture);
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
