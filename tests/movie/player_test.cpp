// The FFmpeg movie player on its own: every container and codec pair plays
// to its end with its pictures and sound, frames follow the caller's clock
// exactly, and damaged files end without harm.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "movie_test_util.h"
#include "platform/audio/audio_device.h"
#include "platform/video/frame_stretch.h"
#include "platform/video/movie_decoder.h"

namespace tavok::movietest {
namespace {

namespace fs = std::filesystem;
using video::MoviePlayer;

// A folder of its own for each process and test name, so that test programs running side by side
// do not share files; it goes with its contents when the test ends. Make one only inside a running
// test, since current_test_info() is null elsewhere.
struct TempFolder {
  fs::path dir = fs::temp_directory_path() / ("tavok-movie-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempFolder() { fs::create_directories(dir); }
  ~TempFolder() { fs::remove_all(dir); }
  std::string operator/(const std::string& name) const { return (dir / name).string(); }
};

// Plays from the file's bytes in memory; a file that cannot be read reaches Open as empty input. A
// null `sound` plays without a device.
std::unique_ptr<MoviePlayer> OpenFile(const std::string& path, audio::AudioDevice* sound, bool callerClock,
                                      std::string& why) {
  video::MovieOptions options;
  options.sound = sound;
  options.callerClock = callerClock;
  return MoviePlayer::Open(video::MemoryMovieInput(ReadFile(path)), options, why);
}

// The end is the position reaching the stop position. Loops that wait for it also carry a time
// limit, so a player that never gets there fails its test instead of hanging it.
bool Ended(const MoviePlayer& p) {
  int64_t current = 0, stop = 0;
  p.GetPositions(current, stop);
  return current == stop;
}

TEST(MoviePlayer, EveryContainerPlaysToItsEndWithPictureAndSound) {
  TempFolder tmp;
  int played = 0;
  for (const MovieKind& kind : kMovieKinds) {
    SCOPED_TRACE(kind.ext);
    // GTEST_SKIP here would leave the whole test, so a kind that cannot be made is only passed
    // over; the test counts as skipped when none was played.
    if (std::string why = MissingEncoder(kind); !why.empty()) {
      std::printf("skipping .%s: %s\n", kind.ext, why.c_str());
      continue;
    }
    const std::string path = tmp / (std::string("clip.") + kind.ext);
    ASSERT_EQ(MakeMovie(path, kind, 320, 240, 25, 2.0), "");
    // Declared before the player and so destroyed after it, as the player gets only a bare pointer
    // to the device.
    auto device = audio::AudioDevice::OpenNull(48000);
    std::string why;
    auto player = OpenFile(path, device.get(), true, why);
    ASSERT_TRUE(player) << why;
    EXPECT_EQ(player->Width(), 320);
    EXPECT_EQ(player->Height(), 240);

    // 30 steps a second, mixing the device's share of each step.
    std::vector<float> mix(1600 * 2);
    float peak = 0;
    uint32_t t = 0;
    std::vector<uint8_t> rgb, reference;
    while (!Ended(*player) && t < 6000) {
      t += 33;
      player->Advance(t);
      std::fill(mix.begin(), mix.end(), 0.0f);
      // 33 ms at 48000 Hz are 33 * 48 = 1584 sample frames, which fit the 1600 stereo frames of
      // the buffer.
      device->Mix(mix.data(), 1584);
      for (float v : mix) peak = std::max(peak, std::fabs(v));
      // The 31st step of 33 ms lands on 1023 exactly; with another step length this branch would
      // never run.
      if (t == 1023) {  // every frame is handed over in order: the latest is number serial - 1
        int64_t frameMs = 0;
        ASSERT_TRUE(player->CopyLatestFrame(rgb, &frameMs));
        // Frames are 40 ms apart, so the one due at 1023 began after 983; another 20 ms allow for
        // a late first picture.
        EXPECT_GT(frameMs, 1023 - 40 - 20);  // the container's first picture may come late
        EXPECT_LE(frameMs, 1023);
        reference = ReferenceFrame(path, 0, int(player->FrameSerial()) - 1, 320, 240);
        // Psnr gives 0 for sizes that differ, so the extra bytes must go before the comparison.
        rgb.resize(320 * 240 * 3);  // without the scaler's slack
      }
    }
    // The clip lasts 2000 ms: the end may come up to 100 ms early or 300 ms late.
    EXPECT_GE(t, 1900u) << "ended too early";
    EXPECT_LE(t, 2300u) << "did not end with its content";
    // Two seconds at 25 frames a second make 50 frames; one may be missing.
    EXPECT_GE(player->FrameSerial(), 49u) << "every frame is handed over under the caller's clock";
    // Only the step at 1023 ms fills this, so it is also empty when playback ended before that.
    ASSERT_FALSE(reference.empty());
    EXPECT_GT(Psnr(rgb, reference), 35.0) << "the frame at 1.0 s differs from ffmpeg's own decoding";
    // ffmpeg's sine is at 1/8 of full scale; the mixer plays it at full level.
    EXPECT_GT(peak, 0.1f);
    // An eighth is 0.125: a tone mixed in twice (0.25) or at half level (0.0625) falls outside the
    // two limits.
    EXPECT_LT(peak, 0.15f);
    ++played;
  }
  if (played == 0) GTEST_SKIP() << "no movie could be made on this machine";
}

TEST(MoviePlayer, CallerClockChoosesFramesByTheirTimesAndRepeatsExactly) {
  TempFolder tmp;
  const MovieKind& kind = kMovieKinds[2];  // VP8 in WebM: frames at exact 40 ms steps
  if (std::string why = MissingEncoder(kind); !why.empty()) GTEST_SKIP() << why;
  const std::string path = tmp / "clip.webm";
  ASSERT_EQ(MakeMovie(path, kind, 160, 120, 25, 1.0), "");
  // Plays the clip from the start in a new player and records the frame count and frame time after
  // each step, so that two runs can be compared whole.
  auto run = [&] {
    std::string why;
    auto player = OpenFile(path, nullptr, true, why);
    EXPECT_TRUE(player) << why;
    std::vector<std::pair<uint64_t, int64_t>> seen;
    std::vector<uint8_t> rgb;
    // Steps of 7 ms do not divide the 40 ms of a frame evenly, so they meet the frame changes at
    // shifting distances.
    for (uint32_t t = 7; player && t < 1300; t += 7) {
      player->Advance(t);
      int64_t frameMs = -1;
      // The last of the 25 frames starts at 24 * 40 = 960 ms and stays while the clock runs on, so
      // the 40 ms window is checked only before that.
      if (player->CopyLatestFrame(rgb, &frameMs) && t < 960) {
        EXPECT_LE(frameMs, int64_t(t));
        // At t = 35 the frame of 0 ms is still right; at t = 42 it must be the one of 40 ms.
        EXPECT_GT(frameMs, int64_t(t) - 40) << "a due frame was not handed over by " << t;
      }
      seen.emplace_back(player->FrameSerial(), frameMs);
    }
    return seen;
  };
  const auto first = run();
  EXPECT_EQ(first, run());
}

// Frames stretched on the decoder's side (by its workers or by itself alone)
// are the caller's own stretch of the same frame, byte for byte, and arrive
// at the same steps of the caller's clock.
TEST(MoviePlayer, AShowSizeHandsOverTheSameFramesReadyStretched) {
  TempFolder tmp;
  const MovieKind& kind = kMovieKinds[2];  // VP8 in WebM
  if (std::string why = MissingEncoder(kind); !why.empty()) GTEST_SKIP() << why;
  const std::string path = tmp / "clip.webm";
  ASSERT_EQ(MakeMovie(path, kind, 160, 120, 25, 1.0), "");
  constexpr int32_t kW = 203, kH = 151;  // odd sizes: no row is a multiple of anything
  for (const char* threads : {"1", "3"}) {
    SCOPED_TRACE(std::string("TAVOK_MOVIE_THREADS=") + threads);
    ::setenv("TAVOK_MOVIE_THREADS", threads, 1);
    // Both players open while the variable is set. It is cleared before the assertion on them,
    // which could otherwise leave the test with the setting still in place for later ones.
    std::string why;
    auto plain = OpenFile(path, nullptr, true, why);
    video::MovieOptions options;
    options.callerClock = true;
    options.showWidth = kW;
    options.showHeight = kH;
    auto shown = MoviePlayer::Open(video::MemoryMovieInput(ReadFile(path)), options, why);
    ::unsetenv("TAVOK_MOVIE_THREADS");
    ASSERT_TRUE(plain && shown) << why;
    video::FrameStretcher reference(1);
    // The two buffers start with different bytes (0 and 0xcd), so a pixel that ShowLatestFrame
    // leaves unwritten shows up as a difference.
    std::vector<uint8_t> rgb, expected(size_t(kW) * kH * 4), got(expected.size(), 0xcd);
    int compared = 0;
    for (uint32_t t = 0; t < 1300 && !(Ended(*plain) && Ended(*shown)); t += 33) {
      plain->Advance(t);
      shown->Advance(t);
      // Checked at every step, before there is a picture too: stretching must not delay a frame.
      ASSERT_EQ(plain->FrameSerial(), shown->FrameSerial()) << "at " << t << " ms";
      int64_t plainMs = -1, shownMs = -1;
      std::vector<uint8_t> unused;
      EXPECT_FALSE(shown->CopyLatestFrame(unused, nullptr)) << "no 24-bit frames with a show size";
      if (!plain->CopyLatestFrame(rgb, &plainMs)) continue;
      // Written bottom-up, as layer surfaces are stored.
      ASSERT_TRUE(shown->ShowLatestFrame(got.data() + size_t(kW) * 4 * (kH - 1), -kW * 4, kW, kH, &shownMs));
      // Runs between the good call and the comparison, so a refused call that still wrote into the
      // buffer would be caught below.
      EXPECT_FALSE(shown->ShowLatestFrame(got.data(), kW * 4, kW + 1, kH, nullptr)) << "another size is refused";
      // A row takes 203 * 4 = 812 bytes. The pointer starts at the last row, 150 * 812 = 121800
      // bytes in, and the negative pitch leads back to the start of the buffer.
      ASSERT_TRUE(reference.Stretch(rgb.data(), 160, 120, expected.data() + size_t(kW) * 4 * (kH - 1), -kW * 4,
                                    kW, kH));
      EXPECT_EQ(plainMs, shownMs);
      // Compared inside ASSERT_TRUE, as ASSERT_EQ would print the contents of two 122612-byte
      // vectors on failure.
      ASSERT_TRUE(got == expected) << "the frame of " << shownMs << " ms differs";
      ++compared;
    }
    EXPECT_TRUE(Ended(*shown));
    // Counts steps, not different frames: one second in steps of 33 ms gives about 30.
    EXPECT_GE(compared, 25);
  }
}

TEST(MoviePlayer, WallClockPlaysInRealTime) {
  TempFolder tmp;
  const MovieKind& kind = kMovieKinds[0];
  if (std::string why = MissingEncoder(kind); !why.empty()) GTEST_SKIP() << why;
  const std::string path = tmp / "clip.mpg";
  ASSERT_EQ(MakeMovie(path, kind, 160, 120, 25, 0.6), "");
  std::string why;
  auto player = OpenFile(path, nullptr, false, why);
  ASSERT_TRUE(player) << why;
  const auto start = std::chrono::steady_clock::now();
  // The ten seconds only stop a player that never ends; being slow is no failure here.
  while (!Ended(*player) && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
    player->Advance(0);  // the time argument is not used on the wall clock
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(Ended(*player));
  // The clip lasts 600 ms, so finishing much sooner means the frames were not held to the clock.
  EXPECT_GE(ms.count(), 550);
  // Only 5 of the 15 frames are asked for, since how often this loop gets to run depends on the
  // machine's load.
  EXPECT_GE(player->FrameSerial(), 5u);
}

TEST(MoviePlayer, DamagedFilesFailToOpenOrEndOnTheirOwn) {
  TempFolder tmp;
  const MovieKind& kind = kMovieKinds[1];
  if (std::string why = MissingEncoder(kind); !why.empty()) GTEST_SKIP() << why;
  const std::string path = tmp / "clip.avi";
  ASSERT_EQ(MakeMovie(path, kind, 160, 120, 25, 2.0), "");
  const std::vector<uint8_t> good = ReadFile(path);
  // Keeps the cuts below meaningful: the 600-byte head and the changes from byte 4000 on must lie
  // well inside the file.
  ASSERT_GT(good.size(), 20000u);

  std::vector<uint8_t> garbage(5000);
  // Looks random but is the same in every run: byte 1 is 7919 >> 3 = 989, cut to 221.
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = uint8_t(i * 7919 >> 3);
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 3);
  std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 600);
  std::vector<uint8_t> scrambled = good;
  // XOR with a nonzero value changes every byte it touches; the first 4000 stay as they were made.
  for (size_t i = 4000; i < scrambled.size(); i += 97) scrambled[i] ^= 0x5a;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    // False means Open must refuse the bytes and say why; true means it may open them, and must
    // then reach an end.
    bool opens;
  };
  const Case cases[] = {{"empty", {}, false},
                        {"garbage", garbage, false},
                        {"header only", headerOnly, false},
                        {"first third", truncated, true},
                        {"scrambled", scrambled, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    video::MovieOptions options;
    options.callerClock = true;
    auto player = MoviePlayer::Open(video::MemoryMovieInput(c.bytes), options, why);
    if (!c.opens) {
      EXPECT_FALSE(player);
      EXPECT_FALSE(why.empty());
      continue;
    }
    if (!player) continue;  // refusing a damaged file is as good as playing what is left of it
    uint32_t t = 0;
    while (!Ended(*player) && t < 10000) player->Advance(t += 100);
    EXPECT_TRUE(Ended(*player)) << "a damaged movie must still come to an end";
    // The whole clip is 2000 ms long, so damage may not stretch playback by more than 600 ms.
    EXPECT_LE(t, 2600u);
  }
}

}  // namespace
}  // namespace tavok::movietest
