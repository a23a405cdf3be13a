// The real window under a virtual X server: it opens with an 800x600 client
// area showing the presented picture, checked on a screenshot taken by xwd.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>

#include "tavok_process.h"

namespace tavok::test {
namespace {

bool OnPath(const char* program) {
  return RunProgram("/bin/sh", {"-c", std::string("command -v ") + program}).status == 0;
}

uint32_t Be32(const std::string& b, size_t at) {
  return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
         uint8_t(b[at + 3]);
}

TEST(WindowUnderXvfb, ClientAreaIs800By600AndShowsThePresentedPicture) {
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

  std::ifstream f(shot, std::ios::binary);
  std::string xwd((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  ASSERT_GE(xwd.size(), 100u);
  // The xwd header: big-endian words; the window holds only the client area
  // (there is no window manager to add a frame).
  const uint32_t headerSize = Be32(xwd, 0), width = Be32(xwd, 16), height = Be32(xwd, 20);
  const uint32_t byteOrder = Be32(xwd, 28), bitsPerPixel = Be32(xwd, 44), bytesPerLine = Be32(xwd, 48);
  const uint32_t colours = Be32(xwd, 76);
  EXPECT_EQ(width, 800u);
  EXPECT_EQ(height, 600u);
  ASSERT_EQ(bitsPerPixel, 32u);
  // The scene's red picture on the left half, the screen's white on the right.
  const size_t data = headerSize + size_t(colours) * 12;
  ASSERT_GE(xwd.size(), data + size_t(bytesPerLine) * height);
  struct Probe {
    uint32_t x, y, rgb;
  };
  for (auto [x, y, rgb] : {Probe{0, 0, 0xFF0000}, Probe{399, 599, 0xFF0000}, Probe{400, 300, 0xFFFFFF},
                           Probe{799, 599, 0xFFFFFF}}) {
    size_t at = data + size_t(y) * bytesPerLine + size_t(x) * 4;
    uint32_t pixel = byteOrder == 0 ? uint32_t(uint8_t(xwd[at])) | uint32_t(uint8_t(xwd[at + 1])) << 8 |
                                          uint32_t(uint8_t(xwd[at + 2])) << 16
                                    : Be32(xwd, at) & 0xFFFFFF;
    EXPECT_EQ(pixel & 0xFFFFFF, rgb) << "pixel " << x << "," << y;
  }
}

}  // namespace
}  // namespace tavok::test
