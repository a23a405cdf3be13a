// One movie frame onto the screen: a 640x480 24-bit frame stretched bilinearly
// to 800x600 32 bits. Way 0 is the movie player's stretch (libswscale, on the
// engine thread each new frame); way 1 the blitter's own: the rows widened
// to 32 bits, then its smooth stretch. The two differ in their rounding, so
// this compares cost only; memcpy of one 800x600 frame is the anchor.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "graphics/nx/nx_kernels.h"
#include "graphics/nx/nx_surface.h"
#include "platform/video/frame_stretch.h"

namespace tavok {
namespace {

constexpr int kW = 640, kH = 480, kScreenW = 800, kScreenH = 600;

std::vector<uint8_t> Frame() {
  std::vector<uint8_t> rgb(size_t(kW) * kH * 3 + 16);
  std::mt19937 rng(3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i / 3 % 251 + (rng() & 7));
  return rgb;
}

void BM_MovieFrameStretch(benchmark::State& state) {
  const std::vector<uint8_t> rgb = Frame();
  CNxSurface screen(32), frame(32);
  if (!screen.Create(kScreenW, -kScreenH) || !frame.Create(kW, -kH)) {
    state.SkipWithError("no surfaces");
    return;
  }
  video::FrameStretcher stretcher;
  NxBlt smooth;
  smooth.flags = kNxBltSmooth;
  const NxRect whole{0, 0, kScreenW, kScreenH};
  for (auto _ : state) {
    if (state.range(0) == 0) {
      if (!stretcher.Stretch(rgb.data(), kW, kH, screen.GetRow(0), screen.GetPitch(), kScreenW, kScreenH)) {
        state.SkipWithError("libswscale is not available");
        return;
      }
    } else {
      const auto widen = nx::ActiveKernels().widen24Row;
      for (int y = 0; y < kH; ++y) widen(frame.Pixel32(0, y), rgb.data() + size_t(y) * kW * 3, kW);
      screen.Blt(&whole, &frame, nullptr, &smooth);
    }
    benchmark::DoNotOptimize(screen.GetRow(0));
  }
}
BENCHMARK(BM_MovieFrameStretch)->ArgName("way")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_MemcpyOfTheScreen(benchmark::State& state) {
  std::vector<uint8_t> from(size_t(kScreenW) * kScreenH * 4, 1), to(from.size());
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), from.size());
    benchmark::DoNotOptimize(to.data());
  }
}
BENCHMARK(BM_MemcpyOfTheScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavok
