// Every transition kind and screen effect at its first, middle and last step,
// as the display draws them, against golden contact sheets: each row of a
// sheet is one kind, its three frames at half size side by side.
#include <cmath>

#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"
#include "tests/graphics_display/transition_fixture.h"

namespace tavok::testing {
namespace {

constexpr int kSteps = 8;
constexpr int kShown[3] = {1, kSteps / 2, kSteps};
constexpr int kThumbW = 400, kThumbH = 300;
constexpr int kKindsPerSheet = 4;

// The old scene: a cool vertical gradient with a grid and a disc.
uint32_t OldPicture(int x, int y) {
  if (x % 100 == 0 || y % 100 == 0) return 0xF0F0F0;
  int dx = x - 260, dy = y - 300;
  if (dx * dx + dy * dy < 120 * 120) return 0xF0D020;
  uint32_t g = uint32_t(40 + y * 120 / 600);
  return (0x20u << 16) | (g << 8) | uint32_t(160 + y * 80 / 600);
}

// The new scene: a warm horizontal gradient with diagonal stripes and a square.
uint32_t NewPicture(int x, int y) {
  if (x >= 500 && x < 700 && y >= 200 && y < 400) return 0xFFFFFF;
  if ((x + y) / 40 % 2) return 0x206030;
  return (uint32_t(200 + x * 55 / 800) << 16) | (uint32_t(60 + x * 100 / 800) << 8) | 0x20;
}

// The rule of kinds 2 and 46: bright in the centre, so the wipe opens there.
uint8_t CentreRule(int x, int y) {
  double d = std::hypot(x - 400.0, y - 300.0) / 500.0;
  return uint8_t(255 * std::max(0.0, 1.0 - d));
}

class TransitionGolden : public TransitionFixture {
 protected:
  void SetUp() override {
    TransitionFixture::SetUp();
    WriteFile("old.mgr", Pack({PictureBitmap(800, 600, OldPicture)}));
    WriteFile("new.mgr", Pack({PictureBitmap(800, 600, NewPicture)}));
    WriteFile("rule.mgr", Pack({GreyBitmap(800, 600, CentreRule)}));
    WriteSolidPack("window.mgr", 600, 100, 0xFF303060);
    // A message-window layer stays live above the pictures in every frame.
    ASSERT_EQ(SetGroupRange(*ctx, 2, 300, 300), 1);
    ctx->display.overlayGroups[0]->Show(1);
    Run(LayerCommand(0).N(300).S("window.mgr"));
    Run(LayerCommand(1).N(300).N(100).N(480));
    sheet.assign(size_t(3 * kThumbW) * kKindsPerSheet * kThumbH * 4, 0);
  }

  // The screen at half size (each pixel the mean of a 2 x 2 block) into
  // row `row`, column `column` of the sheet.
  void Thumbnail(int row, int column) {
    for (int y = 0; y < kThumbH; ++y) {
      for (int x = 0; x < kThumbW; ++x) {
        uint8_t* out = &sheet[(size_t(row * kThumbH + y) * 3 * kThumbW + size_t(column * kThumbW + x)) * 4];
        for (int c = 0; c < 4; ++c) {
          int sum = 0;
          for (int k = 0; k < 4; ++k) sum += int((window.At(2 * x + k % 2, 2 * y + k / 2) >> (8 * c)) & 0xFF);
          out[c] = uint8_t((sum + 2) / 4);
        }
      }
    }
  }

  // Runs `start` (a transition or an effect) and photographs the chosen steps.
  template <class Start>
  void Capture(int row, Start start) {
    PrepareScenes();
    start();
    for (int step = 1, shot = 0; step <= kSteps; ++step) {
      Tick();
      if (step == kShown[shot]) Thumbnail(row, shot++);
    }
    Tick();  // the end
    ASSERT_EQ(ctx->modes.transitionActive, 0);
  }

  void CompareSheet(int rows, const std::string& name) {
    // In the build tree, so that a sheet that differs stays there to look at.
    const std::filesystem::path out = std::filesystem::path(TAVOK_BINARY_DIR) / "e2e" / "transitions";
    std::filesystem::create_directories(out);
    std::string path = (out / name).string(), error;
    ASSERT_TRUE(png::WriteBgra(path, sheet.data(), 3 * kThumbW, rows * kThumbH, 3 * kThumbW * 4, false, &error))
        << error;
    EXPECT_EQ(e2e::CompareWithGolden(path, "transitions", name), "");
  }

  std::vector<uint8_t> sheet;
};

TEST_F(TransitionGolden, EveryKindAtItsFirstMiddleAndLastStep) {
  for (int first = 0; first < kTransitionKindCount; first += kKindsPerSheet) {
    const int last = std::min(first + kKindsPerSheet, kTransitionKindCount) - 1;
    std::fill(sheet.begin(), sheet.end(), 0);
    for (int kind = first; kind <= last; ++kind) {
      SCOPED_TRACE(kind);
      Capture(kind - first, [&] { Transition(kind, kSteps, "rule.mgr"); });
    }
    char name[32];
    std::snprintf(name, sizeof name, "kinds_%02d_%02d.png", first, last);
    CompareSheet(last - first + 1, name);
  }
}

TEST_F(TransitionGolden, EveryScreenEffectAtItsFirstMiddleAndLastStep) {
  sheet.assign(size_t(3 * kThumbW) * kScreenEffectKindCount * kThumbH * 4, 0);
  for (int kind = 0; kind < kScreenEffectKindCount; ++kind) {
    SCOPED_TRACE(kind);
    Capture(kind, [&] { Effect(kind, kSteps); });
  }
  CompareSheet(kScreenEffectKindCount, "effects.png");
}

}  // namespace
}  // namespace tavok::testing
