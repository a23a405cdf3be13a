// Movies in the real window on a virtual X server, clicked with real X input
// (xdotool): a click cuts the skippable movie short, the next one shows its
// picture stretched over the whole client area and plays on through a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "movie_test_util.h"
#include "tests/app/tavok_process.h"
#include "tests/platform/xwd_image.h"

namespace tavok::test {
namespace {

bool OnPath(const char* program) {
  return RunProgram("/bin/sh", {"-c", std::string("command -v ") + program}).status == 0;
}

// A solid colour movie (640x480, 25 frames a second) with a tone.
std::string MakeColourMovie(const std::string& path, const char* colour, double seconds) {
  const std::string s = std::to_string(seconds);
  const ProcessResult r = RunProgram(
      "/usr/bin/env", {"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", std::string("color=c=") + colour + ":s=640x480:r=25:d=" + s,
                 "-f", "lavfi", "-i", "sine=frequency=440:duration=" + s, "-c:v", "mpeg1video", "-q:v", "2", "-c:a",
                 "mp2", "-f", "mpeg", path});
  return r.status == 0 ? "" : "ffmpeg: " + r.err;
}

std::string BuildGame(const std::string& dir) {
  RunProgram("/bin/mkdir", {"-p", dir + "/Scenario/movie"});
  if (auto e = MakeColourMovie(dir + "/Scenario/movie/first.movie", "0xc03020", 8.0); !e.empty()) return e;
  if (auto e = MakeColourMovie(dir + "/Scenario/movie/second.movie", "0x2050c0", 2.5); !e.empty()) return e;
  const std::string system =
      "    cfg.title \"TavokMovieWindow\"\n    cfg.script 2, \"Scenario\\game.msc\"\n    mode 2\n    end\n";
  if (auto e = Assemble(system, dir + "/Scenario/system.msc"); !e.empty()) return e;
  if (auto e = Assemble("    scene \"Scenario\\scene.msc\"\n    end\n", dir + "/Scenario/game.msc"); !e.empty())
    return e;
  return Assemble(
      "    wait 100, 0\n"
      "    fx.movie \"Scenario\\movie\\first.movie\", 1\n"
      "    fx.movie \"Scenario\\movie\\second.movie\", 0\n"
      "    wait 300, 0\n"
      "    quit\n",
      dir + "/Scenario/scene.msc");
}

TEST(MovieWindowUnderXvfb, AClickSkipsOnlyTheSkippableMovieAndTheMovieFillsTheWindow) {
  if (!OnPath("xvfb-run") || !OnPath("xwd") || !OnPath("xdotool"))
    GTEST_SKIP() << "xvfb-run, xwd (x11-apps) or xdotool is not installed";
  if (!OnPath("ffmpeg")) GTEST_SKIP() << "ffmpeg is not installed";
  TempDir game, lockDir;
  ASSERT_EQ(BuildGame(game.path), "");
  const std::string log = game / "engine.log", shot = game / "window.xwd";
  const std::string script =
      "log='" + log + "'\n"
      "until_logged() { i=0; while [ $i -lt 200 ] && ! grep -q \"$1\" \"$log\"; do sleep 0.05; i=$((i+1)); done; "
      "grep -q \"$1\" \"$log\"; }\n"
      // The engine reads the buttons once a frame: hold the button over a few.
      "click() { xdotool mousemove --window \"$w\" 400 300 mousedown 1; sleep 0.15; xdotool mouseup 1; }\n"
      "'" + TavokPath() + "' --game '" + game.path + "' --log debug 2> \"$log\" & pid=$!\n"
      "until_logged 'first.movie\" opened' || { kill $pid; echo step=opened; exit 0; }\n"
      "sleep 0.4\n"
      "w=$(xdotool search --name TavokMovieWindow | head -1)\n"
      "click\n"
      "until_logged 'first.movie\" skipped by a click' || { kill $pid; echo step=skip; exit 0; }\n"
      "until_logged 'second.movie\" opened' || { kill $pid; echo step=second; exit 0; }\n"
      "sleep 0.6\n"
      "xwd -name TavokMovieWindow -silent > '" + shot + "'\n"
      "click\n"
      "until_logged 'second.movie\" ended' || { kill $pid; echo step=end; exit 0; }\n"
      "wait $pid; echo \"engine=$?\"\n";
  WriteText(game / "steps.sh", script);
  ProcessResult r = RunProgram("/bin/sh", {"-c", "xvfb-run -a -s '-screen 0 1024x768x24' sh '" + game / "steps.sh" + "'"},
                               // SDL's plain software path: Mesa's driver threads race among
                               // themselves, which the ThreadSanitizer run would report.
                               {"TAVOK_LOCK_DIR=" + lockDir.path, "-TAVOK_LOG", "SDL_RENDER_DRIVER=software",
                                "SDL_FRAMEBUFFER_ACCELERATION=0"});
  const std::vector<uint8_t> logBytes = movietest::ReadFile(log);
  const std::string engineLog(logBytes.begin(), logBytes.end());
  ASSERT_NE(r.out.find("engine=0"), std::string::npos) << r.out << r.err << engineLog;
  EXPECT_EQ(engineLog.find("second.movie\" skipped"), std::string::npos) << "the second movie is not skippable";

  XwdImage image;
  ASSERT_EQ(ReadXwd(shot, image), "");
  ASSERT_GE(image.width, 800);
  ASSERT_GE(image.height, 600);
  // The second movie's blue fills an 800x600 rectangle whole: the scene, below
  // the menu bar when the window has one.
  auto near = [](uint32_t rgb, uint32_t want) {
    for (int s = 0; s < 24; s += 8)
      if (std::abs(int((rgb >> s) & 255) - int((want >> s) & 255)) > 12) return false;
    return true;
  };
  int left = image.width, top = image.height, right = -1, bottom = -1;
  long count = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (near(image.At(x, y), 0x2050c0)) {
        ++count;
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  EXPECT_EQ(right - left + 1, 800);
  EXPECT_EQ(bottom - top + 1, 600);
  EXPECT_EQ(count, 800L * 600) << "the movie covers the scene without holes";
}

}  // namespace
}  // namespace tavok::test
