// The movie frame stretch: libswscale's banded, multi-threaded scaling gives
// the same bytes as the single-threaded scaling it replaced, writes only the
// picture's rows, and survives a change of sizes between calls.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "platform/video/frame_stretch.h"
#include "platform/video/video_library.h"

namespace tavok::video {
namespace {

constexpr uint8_t kCanvas = 0x5a;  // what the picture holds before the stretch
constexpr int kRowSlack = 24;      // bytes past each row that must stay untouched

std::vector<uint8_t> SeededFrame(int w, int h, uint32_t seed) {
  std::vector<uint8_t> rgb(size_t(w) * h * 3 + 64);  // the scaler's read slack
  std::mt19937 rng(seed);
  // Gradients with noise: smooth areas and sharp steps both reach the filter.
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = uint8_t(i / 3 % 253 + (rng() & 15));
  return rgb;
}

struct Picture {
  int w, h, pitch;  // pitch < 0: bottom-up, as the engine's surfaces are
  std::vector<uint8_t> bytes;
  Picture(int width, int height, bool bottomUp)
      : w(width), h(height), pitch((bottomUp ? -1 : 1) * (width * 4 + kRowSlack)),
        bytes(size_t(width * 4 + kRowSlack) * height, kCanvas) {}
  uint8_t* FirstRow() { return pitch < 0 ? bytes.data() + size_t(-pitch) * (h - 1) : bytes.data(); }
};

Picture Stretched(int threads, const std::vector<uint8_t>& rgb, int w, int h, int dw, int dh, bool bottomUp) {
  Picture p(dw, dh, bottomUp);
  FrameStretcher stretcher(threads);
  EXPECT_EQ(stretcher.Threads(), threads);
  EXPECT_TRUE(stretcher.Stretch(rgb.data(), w, h, p.FirstRow(), p.pitch, dw, dh));
  return p;
}

TEST(FrameStretch, BandsOnThreadsMatchOneThreadByteForByte) {
  if (!VideoLibraries()) GTEST_SKIP() << "the FFmpeg libraries are not installed";
  struct Case {
    int w, h, dw, dh, threads;
    bool bottomUp;
  };
  const Case cases[] = {
      {640, 480, 800, 600, 4, true},  // the demo's movie on the engine's bottom-up screen
      {640, 480, 800, 600, 3, false},
      {320, 240, 800, 600, 8, true},  // more bands than a thread's share of rows divides evenly
      {37, 23, 101, 57, 4, false},    // odd sizes
      {800, 600, 640, 480, 2, true},  // shrinking
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " -> " << c.dw << "x" << c.dh << " on " << c.threads
                                      << (c.bottomUp ? " bottom-up" : " top-down"));
    const std::vector<uint8_t> rgb = SeededFrame(c.w, c.h, uint32_t(c.w * 7 + c.dh));
    const Picture one = Stretched(1, rgb, c.w, c.h, c.dw, c.dh, c.bottomUp);
    const Picture many = Stretched(c.threads, rgb, c.w, c.h, c.dw, c.dh, c.bottomUp);
    ASSERT_EQ(one.bytes, many.bytes);
    // The reference really drew: opaque pixels over the whole row, slack untouched.
    const int stride = std::abs(one.pitch);
    for (int y = 0; y < c.dh; ++y) {
      const uint8_t* row = one.bytes.data() + size_t(stride) * y;
      for (int x = 0; x < c.dw; ++x) ASSERT_EQ(row[x * 4 + 3], 255) << "x " << x << " row " << y;
      for (int i = c.dw * 4; i < stride; ++i) ASSERT_EQ(row[i], kCanvas) << "slack byte " << i << " row " << y;
    }
  }
}

TEST(FrameStretch, ThreadedStretcherFollowsAChangeOfSizes) {
  if (!VideoLibraries()) GTEST_SKIP() << "the FFmpeg libraries are not installed";
  FrameStretcher stretcher(4);
  const std::vector<uint8_t> small = SeededFrame(160, 120, 1), large = SeededFrame(640, 480, 2);
  Picture first(800, 600, true), second(400, 300, false), third(800, 600, true);
  ASSERT_TRUE(stretcher.Stretch(small.data(), 160, 120, first.FirstRow(), first.pitch, 800, 600));
  ASSERT_TRUE(stretcher.Stretch(large.data(), 640, 480, second.FirstRow(), second.pitch, 400, 300));
  ASSERT_TRUE(stretcher.Stretch(small.data(), 160, 120, third.FirstRow(), third.pitch, 800, 600));
  EXPECT_EQ(second.bytes, Stretched(1, large, 640, 480, 400, 300, false).bytes);
  EXPECT_EQ(first.bytes, third.bytes);
  EXPECT_EQ(first.bytes, Stretched(1, small, 160, 120, 800, 600, true).bytes);
}

TEST(FrameStretch, RefusesSizesThatAreNotPositive) {
  const std::vector<uint8_t> rgb = SeededFrame(8, 8, 3);
  Picture p(8, 8, false);
  for (int threads : {1, 4}) {
    FrameStretcher stretcher(threads);
    EXPECT_FALSE(stretcher.Stretch(rgb.data(), 0, 8, p.FirstRow(), p.pitch, 8, 8));
    EXPECT_FALSE(stretcher.Stretch(rgb.data(), 8, 8, p.FirstRow(), p.pitch, 8, -1));
  }
  EXPECT_EQ(p.bytes, std::vector<uint8_t>(p.bytes.size(), kCanvas));
}

TEST(FrameStretch, ThreadCountFromTheEnvironment) {
  const char* saved = std::getenv("TAVOK_MOVIE_THREADS");
  const std::string keep = saved ? saved : "";
  setenv("TAVOK_MOVIE_THREADS", "1", 1);
  EXPECT_EQ(DefaultStretchThreads(), 1);
  EXPECT_EQ(FrameStretcher().Threads(), 1);
  setenv("TAVOK_MOVIE_THREADS", "6", 1);
  EXPECT_EQ(DefaultStretchThreads(), 6);
  setenv("TAVOK_MOVIE_THREADS", "many", 1);  // ignored: the processors decide
  const int fallback = DefaultStretchThreads();
  EXPECT_GE(fallback, 1);
  EXPECT_LE(fallback, 4);
  if (saved) setenv("TAVOK_MOVIE_THREADS", keep.c_str(), 1);
  else unsetenv("TAVOK_MOVIE_THREADS");
}

}  // namespace
}  // namespace tavok::video
