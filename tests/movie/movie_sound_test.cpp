// The movie's sound ring: samples land at their place on the movie's time
// line, late ones are dropped, the ring never overtakes the play cursor, and
// what has been played is silence on the next lap.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/video/movie_sound.h"

namespace tavok::video {
namespace {

constexpr uint32_t kRate = 8000;  // ring of 3 s = 24000 frames

std::vector<int16_t> Ramp(size_t frames, int16_t first) {
  std::vector<int16_t> pcm(frames);
  for (size_t i = 0; i < frames; ++i) pcm[i] = int16_t(first + int(i % 2000) * 8);
  return pcm;
}

// Left channel of `frames` mixed frames, back in 16-bit units.
std::vector<int> MixLeft(audio::AudioDevice& device, uint32_t frames) {
  std::vector<float> out(size_t(frames) * 2, 0.0f);
  device.Mix(out.data(), frames);
  std::vector<int> left(frames);
  for (uint32_t i = 0; i < frames; ++i) left[i] = int(std::lround(out[size_t(i) * 2] * 32768.0f));
  return left;
}

TEST(MovieSound, SamplesPlayAtTheirPlaceAtFullLevel) {
  auto device = audio::AudioDevice::OpenNull(kRate);
  auto sound = MovieSound::Create(*device, kRate, 1);
  ASSERT_TRUE(sound);
  sound->Start();
  const auto pcm = Ramp(4000, 100);
  EXPECT_EQ(sound->Write(1000, pcm.data(), pcm.size(), 0), pcm.size());
  const auto left = MixLeft(*device, 6000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(left[size_t(i)], 0) << "before the sound's start, frame " << i;
  int worst = 0;
  for (size_t i = 0; i < pcm.size(); ++i) worst = std::max(worst, std::abs(left[1000 + i] - pcm[i]));
  EXPECT_LE(worst, 1) << "the movie's sound is not played at full level";
  EXPECT_EQ(left[5500], 0);
}

TEST(MovieSound, LateFramesAreDroppedAndTheRingIsNotOvertaken) {
  auto device = audio::AudioDevice::OpenNull(kRate);
  auto sound = MovieSound::Create(*device, kRate, 2);
  ASSERT_TRUE(sound);
  sound->Start();
  MixLeft(*device, 2000);
  EXPECT_EQ(sound->Played(2000), 2000u);
  // Frames 0..2255 are due now or past: dropped, yet done with.
  std::vector<int16_t> early(2 * 2000, 7);
  EXPECT_EQ(sound->Write(0, early.data(), 2000, 2000), 2000u);
  // From 3000 on, no more than the ring's free part fits: it ends 256 frames
  // before the cursor comes round again (2000 + 24000 - 256).
  std::vector<int16_t> big(2 * 30000, 9);
  EXPECT_EQ(sound->Write(3000, big.data(), 30000, 2000), size_t(2000 + 24000 - 256 - 3000));
}

TEST(MovieSound, PlayedSoundIsSilenceOnTheNextLap) {
  auto device = audio::AudioDevice::OpenNull(kRate);
  auto sound = MovieSound::Create(*device, kRate, 1);
  ASSERT_TRUE(sound);
  sound->Start();
  const auto pcm = Ramp(3000, 500);
  ASSERT_EQ(sound->Write(300, pcm.data(), pcm.size(), 0), pcm.size());
  const auto lap1 = MixLeft(*device, 12000);
  EXPECT_NE(lap1[400], 0);
  sound->Played(12000);  // the cursor is past the sound: its frames are cleared
  MixLeft(*device, 12000);
  const auto lap2 = MixLeft(*device, 6000);  // frames 24000.. = ring frames 0..
  for (int i = 0; i < 6000; ++i) ASSERT_EQ(lap2[size_t(i)], 0) << "the ring played again at frame " << i;
}

TEST(MovieSound, LapsThatWentByUnseenAreCountedFromTheMoviesClock) {
  auto device = audio::AudioDevice::OpenNull(kRate);
  auto sound = MovieSound::Create(*device, kRate, 1);
  ASSERT_TRUE(sound);
  sound->Start();
  const auto pcm = Ramp(4000, 700);
  ASSERT_EQ(sound->Write(500, pcm.data(), pcm.size(), 0), pcm.size());
  // Nine seconds, three laps of the ring, without a look at the cursor (the
  // window was in the background): the ring alone cannot tell the laps.
  MixLeft(*device, 9 * kRate + 100);
  EXPECT_EQ(sound->Played(9 * kRate + 90), uint64_t(9 * kRate + 100)) << "the lap nearest the movie's clock";
  // Sound for the next second lands at its place, and the stale sound from
  // before the pause does not come round again.
  const auto next = Ramp(8000, 300);
  ASSERT_EQ(sound->Write(9 * kRate + 1000, next.data(), next.size(), 9 * kRate + 100), next.size());
  const auto left = MixLeft(*device, 16000);
  for (int i = 0; i < 800; ++i) ASSERT_EQ(left[size_t(i)], 0) << "stale sound at frame " << i;
  int worst = 0;
  for (size_t i = 0; i < 8000; ++i) worst = std::max(worst, std::abs(left[900 + i] - next[i]));
  EXPECT_LE(worst, 1);
}

}  // namespace
}  // namespace tavok::video
