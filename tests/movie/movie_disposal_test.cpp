// Closing a movie: its sound leaves the device at once, on the closing
// thread, and the rest of the player goes on a thread of its own.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <thread>
#include <unistd.h>

#include "movie/movie_disposal.h"
#include "movie_test_util.h"
#include "platform/audio/audio_device.h"
#include "platform/video/movie_decoder.h"

namespace tavok::movietest {
namespace {

namespace fs = std::filesystem;

// The movie's bytes, telling which thread let go of them.
class WatchedInput : public video::MovieInput {
 public:
  WatchedInput(std::vector<uint8_t> bytes, std::atomic<bool>& gone, std::thread::id& goneOn)
      : inner_(video::MemoryMovieInput(std::move(bytes))), gone_(gone), goneOn_(goneOn) {}
  ~WatchedInput() override {
    goneOn_ = std::this_thread::get_id();
    gone_ = true;
  }
  uint64_t Size() const override { return inner_->Size(); }
  int64_t Read(uint64_t position, uint8_t* buffer, uint32_t count) override {
    return inner_->Read(position, buffer, count);
  }

 private:
  std::unique_ptr<video::MovieInput> inner_;
  std::atomic<bool>& gone_;
  std::thread::id& goneOn_;
};

float Peak(audio::AudioDevice& device) {
  std::vector<float> mix(1584 * 2, 0.0f);
  device.Mix(mix.data(), 1584);  // one 33 ms step at 48 kHz
  float peak = 0;
  for (float v : mix) peak = std::max(peak, std::fabs(v));
  return peak;
}

TEST(MovieDisposal, TheSoundStopsAtOnceAndThePlayerGoesOnAnotherThread) {
  const MovieKind& kind = kMovieKinds.front();
  if (std::string why = MissingEncoder(kind); !why.empty()) GTEST_SKIP() << why;
  const fs::path dir = fs::temp_directory_path() / ("tavok-disposal-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string path = (dir / "clip.mpg").string();
  ASSERT_EQ(MakeMovie(path, kind, 160, 120, 25, 2.0), "");
  const std::vector<uint8_t> bytes = ReadFile(path);
  fs::remove_all(dir);
  std::atomic<bool> gone{false};
  std::thread::id goneOn;
  auto open = [&](audio::AudioDevice& device) {
    video::MovieOptions options;
    options.sound = &device;
    options.callerClock = true;
    options.showWidth = 200;
    options.showHeight = 150;
    std::string why;
    gone = false;
    auto player = video::MoviePlayer::Open(std::make_unique<WatchedInput>(bytes, gone, goneOn), options, why);
    EXPECT_TRUE(player) << why;
    return player;
  };

  // Left alone, the first step of the movie plays its tone.
  auto control = audio::AudioDevice::OpenNull(48000);
  auto heard = open(*control);
  ASSERT_TRUE(heard);
  heard->Advance(33);
  ASSERT_GT(Peak(*control), 0.1f);
  heard.reset();

  // Its sound taken off alone: silence at once, while the pictures go on.
  auto device = audio::AudioDevice::OpenNull(48000);
  auto player = open(*device);
  ASSERT_TRUE(player);
  player->Advance(33);
  player->StopSound();
  EXPECT_EQ(Peak(*device), 0.0f) << "the movie's sound is still on the device";
  const uint64_t shown = player->FrameSerial();
  player->Advance(1000);
  EXPECT_GT(player->FrameSerial(), shown);

  MovieDisposal disposal;
  disposal.Dispose(std::move(player));
  EXPECT_FALSE(player);
  disposal.Wait();
  EXPECT_TRUE(gone);
  EXPECT_NE(goneOn, std::this_thread::get_id()) << "the player was destroyed on the closing thread";

  disposal.Dispose(nullptr);  // nothing to close: nothing happens
  disposal.Wait();
}

}  // namespace
}  // namespace tavok::movietest
