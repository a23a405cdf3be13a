// A full present of a busy 800x600 scene: an opaque background, alpha
// pictures, a scaled and a rotated picture, all redrawn in back-buffer strips
// and handed to an in-memory window, beside one memcpy of the frame.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "graphics/nx/nx_surface.h"
#include "graphics/sprite/nx_extend_sprite.h"
#include "graphics/sprite/nx_screen.h"
#include "tests/graphics_sprite/fake_window.h"

namespace tavok {
namespace {

// Measures the time to recompose and present a 20-sprite frame, with a plain copy of equal size as
// the yardstick. A scene builds its surfaces, hangs sprites on the screen and presents once, all
// before timing starts; each timed pass then invalidates the background and presents again. Both
// benchmarks report 1,920,000 bytes per iteration, so their throughputs compare directly.
constexpr NxRect kScreen{0, 0, 800, 600};

// With `alpha`, opacity ramps from left to right: at width 160, x = 0 gives 0, x = 80 gives 128
// and x = 159 gives 255. A width of 1 divides by 1 instead of 0.
std::unique_ptr<CNxSurface> Picture(int32_t w, int32_t h, uint32_t seed, bool alpha) {
  auto s = std::make_unique<CNxSurface>(32);
  s->Create(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      uint32_t a = alpha ? uint32_t((x * 255) / (w > 1 ? w - 1 : 1)) : 255;
      *s->Pixel32(x, y) = (a << 24) | ((uint32_t(x) * seed) & 0xFF) << 16 | ((uint32_t(y) * 3) & 0xFF) << 8 | (seed & 0xFF);
    }
  }
  return s;
}

struct Scene {
  Scene() {
    screen.Attach(&window);
    screen.SetTracking(false);  // as the engine runs it: any change redraws every strip
    background = Picture(800, 600, 7, false);
    auto* bg = MakeSprite<CNxExtendSprite>(&screen);
    bg->SetSurface(background.get(), &kScreen);
    bgSprite = bg;
    for (int i = 0; i < 19; ++i) {
      pictures.push_back(Picture(160, 240, uint32_t(i * 37 + 5), true));
      auto* s = MakeSprite<CNxExtendSprite>(&screen);
      // The sprite gets a raw pointer; growing `pictures` moves only the owning pointers, so the
      // surface's address stays valid.
      s->SetSurface(pictures.back().get(), &kScreen);
      NxRect whole{0, 0, 160, 240};
      s->SetSourceRect(&whole);
      s->MutableBlt().flags |= kNxBltSrcAlpha;
      // 640 is 800 - 160 and 360 is 600 - 240, so an unscaled, unrotated picture lies wholly
      // within the frame.
      s->SetPicturePosition((i * 41) % 640, (i * 29) % 360);
      s->SetZ(i + 1);
      if (i == 17) s->SetScale(1.5, 1.5);
      if (i == 18) s->SetRotation(false, 30);
    }
    Present();
  }
  void Present() {
    NxPaintContext ctx;
    screen.Refresh(screen.BackBuffer()->GetWidth(), screen.BackBuffer()->GetHeight(), ctx, false);
  }
  // Declared before `screen`, so it is destroyed after the screen attached to it.
  testing::FakeWindow window;
  CNxScreen screen;
  std::unique_ptr<CNxSurface> background;
  std::vector<std::unique_ptr<CNxSurface>> pictures;
  CNxExtendSprite* bgSprite = nullptr;
};

void BM_FullPresentOf20Sprites(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    // Supplies the change that, with tracking off, makes the next present redraw every strip.
    scene.bgSprite->InvalidateContents();
    scene.Present();
    benchmark::DoNotOptimize(scene.window.frame.data());
  }
  // Counts the output frame once, not the pixels read from overlapping sprites.
  state.SetBytesProcessed(int64_t(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_FullPresentOf20Sprites)->Unit(benchmark::kMillisecond);

void BM_MemcpyOfOneFrame(benchmark::State& state) {
  // Construction writes both buffers in full, keeping first-touch page costs out of the timed
  // loop.
  std::vector<uint32_t> from(800 * 600, 0x12345678), to(800 * 600);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 800 * 600 * 4);
}
BENCHMARK(BM_MemcpyOfOneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavok
