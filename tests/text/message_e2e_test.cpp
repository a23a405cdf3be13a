// The message window end to end: the engine runs a scene with a speaker name,
// ruby, a gaiji, an inline wait, a hanging mark and a page wait, headless,
// with scripted clicks; dumped frames are compared with golden pictures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/bytes.h"
#include "graphics/nx/lzf_cell.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {

namespace fs = std::filesystem;

// The fixture lives beside the golden pictures in tests/e2e/text/.
constexpr char kFixture[] = "message_window";
constexpr char kGoldens[] = "message_window";

// Gaiji 12: a 24x24 picture (red disc, white ring, green ground) packed as
// one LZF cell after the 2-byte count.
void WriteGaiji(const fs::path& file) {
  const int w = 24, h = 24, stride = 72;
  std::vector<uint8_t> bmp(54 + size_t(stride) * h, 0);
  bmp[0] = 'B';
  bmp[1] = 'M';
  StoreU32(&bmp[2], uint32_t(bmp.size()));
  StoreU32(&bmp[10], 54);
  StoreU32(&bmp[14], 40);
  StoreU32(&bmp[18], w);
  StoreU32(&bmp[22], h);
  StoreU16(&bmp[26], 1);
  StoreU16(&bmp[28], 24);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double d = (x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5);
      const uint8_t bgr[3] = {uint8_t(d < 100 ? 40 : d < 121 ? 255 : 0), uint8_t(d < 100 ? 40 : d < 121 ? 255 : 160),
                              uint8_t(d < 100 ? 220 : d < 121 ? 255 : 0)};
      std::copy(bgr, bgr + 3, &bmp[54 + size_t(y) * stride + size_t(x) * 3]);
    }
  std::vector<uint8_t> packed = nx::LzfEncode(bmp.data(), bmp.size());
  std::vector<uint8_t> out(10, 0);
  out[0] = 1;
  StoreU32(&out[2], uint32_t(bmp.size()));
  StoreU32(&out[6], uint32_t(packed.size()));
  out.insert(out.end(), packed.begin(), packed.end());
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
}

Game BuildMessageGame() {
  Game game = BuildGame(kFixture);
  if (game.error.empty()) WriteGaiji(game.dir / "gaiji" / "12.mgr");
  return game;
}

// Clicks: 20 while typing (completes the page), 30 at the page wait, 45 at the end.
fs::path WriteInput(const Game& game) {
  fs::path input = game.dir / "input.txt";
  std::ofstream(input) << "20 down left\n21 up left\n30 down left\n31 up left\n45 down left\n46 up left\n";
  return input;
}

bool TraceHas(const RunResult& r, const std::string& thread, const std::string& text) {
  for (const TraceLine& l : ParseTrace(r.stderrText))
    if (l.thread == thread && l.text.rfind(text, 0) == 0) return true;
  return false;
}

TEST(E2eMessageWindow, TypedFramesMatchTheGoldens) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildMessageGame();
  ASSERT_EQ(game.error, "");
  fs::path frames = game.dir / "frames";
  RunOptions o;
  o.maxFrames = 50;
  o.log = "error";
  o.extraArgs = {"--input", WriteInput(game).string(), "--dump-frames", frames.string(), "--dump-at",
                 "5,14,21,33,40"};
  RunResult r = RunGame(game, o);
  ASSERT_EQ(r.exitStatus, 0) << r.stderrText;
  // 5: name and ruby drawn, the first characters fading in; 14: waiting inside "\w";
  // 21: the click completed the page; 33: the second page line typing; 40: all typed.
  for (const char* name : {"000005.png", "000014.png", "000021.png", "000033.png", "000040.png"}) {
    ASSERT_TRUE(fs::exists(frames / name)) << name;
    EXPECT_EQ(CompareWithGolden(frames / name, kGoldens, name), "") << name;
  }
}

TEST(E2eMessageWindow, SceneGoesOnAfterTheLastClick) {
  if (!EngineExists()) GTEST_SKIP() << "build/bin/tavok is not built in this tree yet";
  Game game = BuildMessageGame();
  ASSERT_EQ(game.error, "");
  fs::path input = WriteInput(game);
  RunOptions o;
  o.extraArgs = {"--input", input.string()};
  o.maxFrames = 46;  // the closing click is taken in tick 45; the scene goes on in tick 46
  RunResult before = RunGame(game, (o.maxFrames = 45, o));
  RunResult after = RunGame(game, (o.maxFrames = 46, o));
  ASSERT_EQ(before.exitStatus, 0);
  ASSERT_EQ(after.exitStatus, 0);
  EXPECT_TRUE(TraceHas(before, "T7", "msg.show 1,"));
  EXPECT_FALSE(TraceHas(before, "T7", "assign s1 = 1"));
  EXPECT_TRUE(TraceHas(after, "T7", "assign s1 = 1"));
}

}  // namespace
}  // namespace tavok::e2e
