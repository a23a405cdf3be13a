// Voices on the null device: the test drives the output in 10 ms steps and
// captures what would be heard, waiting for the worker after every step, so
// each run is exact and repeatable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>

#include "common/bytes.h"
#include "common/log.h"
#include "platform/audio/audio_device.h"
#include "sound/sound_voice.h"
#include "tests/sound/sound_test_util.h"

namespace tavok {
namespace {

using namespace soundtest;

constexpr uint32_t kRate = 8000;  // device and sounds share it: no resampling
constexpr uint32_t kStep = kRate / 100;

class VoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    device_ = audio::AudioDevice::OpenNull(kRate);
  }
  void TearDown() override {
    voices_.clear();  // each worker ends before the device closes
    device_.reset();
    blocks_.clear();
  }

  // The voice reads the block until it is released: the fixture keeps it.
  CSoundVoice* MakeVoice(std::vector<uint8_t> bytes) {
    const std::vector<uint8_t>& data = blocks_.emplace_back(std::move(bytes));
    CSoundVoice* voice = voices_.emplace_back(std::make_unique<CSoundVoice>(device_.get())).get();
    EXPECT_TRUE(voice->QueueOpen(std::make_unique<CMemoryLoader>(data.data(), uint32_t(data.size()))));
    voice->WaitIdle();
    return voice;
  }

  // Plays `ms` milliseconds; returns the left channel as 16-bit samples.
  std::vector<int16_t> Listen(CSoundVoice* voice, uint32_t ms) {
    std::vector<int16_t> heard;
    std::vector<float> mix(2 * kStep);
    for (uint32_t t = 0; t < ms; t += 10) {
      std::fill(mix.begin(), mix.end(), 0.0f);
      voice->WaitSettled();
      device_->Mix(mix.data(), kStep);
      voice->WaitSettled();
      for (uint32_t i = 0; i < kStep; ++i) heard.push_back(int16_t(mix[2 * i] * 32768.0f));
    }
    return heard;
  }

  // Milliseconds of playing until IsPlaying turns false (or `limit`).
  uint32_t PlayTimeUntilSilent(CSoundVoice* voice, uint32_t limit) {
    for (uint32_t t = 0; t < limit; t += 10) {
      if (!voice->IsPlaying()) return t;
      Listen(voice, 10);
    }
    return limit;
  }

  std::unique_ptr<audio::AudioDevice> device_;  // outlives the voices
  std::vector<std::unique_ptr<CSoundVoice>> voices_;
  std::deque<std::vector<uint8_t>> blocks_;
};

// Samples 1, 2, 3, ... so every frame of a pass is recognisable.
std::vector<int16_t> Ramp(uint32_t frames) {
  std::vector<int16_t> r(frames);
  for (uint32_t i = 0; i < frames; ++i) r[i] = int16_t(i + 1);
  return r;
}

// The heard samples with leading silence kept and the trailing silence cut.
std::vector<int16_t> TrimEnd(std::vector<int16_t> s) {
  while (!s.empty() && s.back() == 0) s.pop_back();
  return s;
}

TEST(VoiceLevelsTest, VolumeAndPanLaws) {
  struct Case {
    float in;
    int32_t volume;
  } volumes[] = {{100, 0}, {50, -2500}, {0, -10000}, {-5, -10000}, {120, 0}, {90, -100}, {65, -1225},
                 {55, -2025}, {38, -3844}};
  for (const Case& c : volumes) EXPECT_EQ(VolumeToAttenuation(c.in), c.volume) << c.in;
  struct PanCase {
    float in;
    int32_t pan;
  } pans[] = {{50, 2500}, {-50, -2500}, {0, 0}, {150, 10000}, {-150, -10000}, {100, 10000}};
  for (const PanCase& c : pans) EXPECT_EQ(PanToBalance(c.in), c.pan) << c.in;
}

TEST_F(VoiceTest, FreshVoiceIsAtFullLevelThenFollowsVolumeAndPan) {
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, 100));
  ASSERT_TRUE(voice->IsOpened());
  EXPECT_EQ(voice->BufferVolume(), 0);
  EXPECT_EQ(voice->BufferPan(), 0);
  for (auto [volume, expected] : {std::pair<float, int32_t>{100, 0}, {50, -2500}, {0, -10000}, {-5, -10000},
                                  {120, 0}}) {
    voice->SetVolume(volume);
    voice->WaitIdle();
    EXPECT_EQ(voice->BufferVolume(), expected) << volume;
  }
  for (auto [pan, expected] : {std::pair<float, int32_t>{50, 2500}, {-50, -2500}, {0, 0}, {150, 10000}}) {
    voice->SetPan(pan);
    voice->WaitIdle();
    EXPECT_EQ(voice->BufferPan(), expected) << pan;
  }
}

TEST_F(VoiceTest, ShortSoundPlaysWholeAndEndsWhenTheCursorReachesTheSilentHalf) {
  const uint32_t frames = kRate / 4;  // a quarter of a second
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, frames));
  ASSERT_TRUE(voice->Play(0, 0));
  std::vector<int16_t> heard = Listen(voice, 490);
  EXPECT_TRUE(voice->IsPlaying()) << "the half holding the end is still playing";
  std::vector<int16_t> more = Listen(voice, 20);
  heard.insert(heard.end(), more.begin(), more.end());
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(TrimEnd(heard), Ramp(frames));
}

TEST_F(VoiceTest, LoopCountTwoPlaysThreeTimes) {
  const uint32_t frames = 1500;
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, frames));
  ASSERT_TRUE(voice->Play(2, 0));
  std::vector<int16_t> heard = Listen(voice, 2000);
  EXPECT_FALSE(voice->IsPlaying());
  std::vector<int16_t> expected;
  for (int pass = 0; pass < 3; ++pass) {
    auto r = Ramp(frames);
    expected.insert(expected.end(), r.begin(), r.end());
  }
  EXPECT_EQ(TrimEnd(heard), expected);
}

TEST_F(VoiceTest, LoopsFromTheLoopStartFrame) {
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, 1000));
  ASSERT_TRUE(voice->Play(1, 600));
  std::vector<int16_t> heard = TrimEnd(Listen(voice, 1500));
  ASSERT_EQ(heard.size(), 1400u);
  EXPECT_EQ(heard[999], 1000);
  EXPECT_EQ(heard[1000], 601);
}

TEST_F(VoiceTest, ShortLoopSectionRepeatsExactlyTheLoopCount) {
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, 50));
  ASSERT_TRUE(voice->Play(5, 40));
  std::vector<int16_t> expected = Ramp(50);
  for (int pass = 0; pass < 5; ++pass)
    for (int16_t v = 41; v <= 50; ++v) expected.push_back(v);
  EXPECT_EQ(TrimEnd(Listen(voice, 1000)), expected);
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(VoiceTest, EndlessLoopEndsOnlyByStop) {
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, 700));
  ASSERT_TRUE(voice->PlayLooped(-1, 0));
  std::vector<int16_t> heard = Listen(voice, 3000);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_EQ(heard[699], 700);
  EXPECT_EQ(heard[700], 1);
  EXPECT_EQ(heard[2999], 2999 % 700 + 1);
  voice->Stop();
  voice->WaitIdle();
  EXPECT_FALSE(voice->IsPlaying());
  const std::vector<int16_t> after = Listen(voice, 100);
  EXPECT_EQ(after, std::vector<int16_t>(after.size(), 0));
}

TEST_F(VoiceTest, EmptyDataLoopedForeverEndsAtOnce) {
  CSoundVoice* voice = MakeVoice(MakeWave(PcmFormat(1, kRate, 16), {}));
  ASSERT_TRUE(voice->IsOpened());
  ASSERT_TRUE(voice->PlayLooped(-1, 0));
  voice->WaitIdle();
  // Silence is heard for the one half that was filled, then the voice stops.
  EXPECT_EQ(PlayTimeUntilSilent(voice, 2000), 510u);
}

// Looping for ever over data that gives no whole frame (or from a loop start
// the reader cannot return to) ends like empty data, with a debug line
// naming the voice, instead of restarting the loop without end.
TEST_F(VoiceTest, LoopsThatGiveNoWholeFrameEndAtOnce) {
  struct Case {
    const char* what;
    std::vector<uint8_t> wave;
    int32_t loopStart;
    const char* logged;
  };
  const Case cases[] = {
      {"1 byte of 16-bit mono", MakeWave(PcmFormat(1, kRate, 16), {0x12}), 0, "no whole frame"},
      {"3 bytes of 16-bit stereo", MakeWave(PcmFormat(2, kRate, 16), {1, 2, 3}), 0, "no whole frame"},
      {"loop start past the end", MakeRampWave(1, kRate, 100), 5000, "cannot return to loop start"},
  };
  const log::Level level = log::GetLevel();
  std::mutex linesLock;
  std::vector<std::string> lines;
  log::SetLevel(log::Level::Debug);
  log::SetSink([&](log::Level, const std::string& line) {
    std::lock_guard hold(linesLock);
    lines.push_back(line);
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::lock_guard hold(linesLock);
      lines.clear();
    }
    CSoundVoice* voice = MakeVoice(c.wave);
    ASSERT_TRUE(voice->IsOpened());
    ASSERT_TRUE(voice->PlayLooped(-1, c.loopStart));
    voice->WaitIdle();
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_EQ(PlayTimeUntilSilent(voice, 2000), 510u);
    EXPECT_FALSE(voice->IsPlaying());
    char name[32];
    std::snprintf(name, sizeof name, "voice %p:", static_cast<void*>(voice));
    std::lock_guard hold(linesLock);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
      return line.find(name) != std::string::npos && line.find(c.logged) != std::string::npos;
    })) << "no line with \"" << name << "\" and \"" << c.logged << "\"";
  }
  log::SetSink({});
  log::SetLevel(level);
}

// A piece of a frame after the last whole one is dropped, so every pass of a
// loop starts on a frame and the samples stay in their channels.
TEST_F(VoiceTest, TrailingPartOfAFrameIsNotPlayed) {
  std::vector<uint8_t> data;
  for (int16_t v = 1; v <= 300; ++v) data.insert(data.end(), {uint8_t(v), uint8_t(v >> 8)});
  data.insert(data.end(), {0x7f, 0x7f, 0x7f});  // three bytes of a fourth-byte stereo frame
  CSoundVoice* voice = MakeVoice(MakeWave(PcmFormat(2, kRate, 16), data));
  ASSERT_TRUE(voice->PlayLooped(-1, 0));
  const std::vector<int16_t> heard = Listen(voice, 500);  // the left channel: 1, 3, 5, ... 299
  for (uint32_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], int16_t(2 * (i % 150) + 1)) << "sample " << i;
}

TEST_F(VoiceTest, PlayingAgainRestartsFromTheFirstFrame) {
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, 4000));
  voice->Play(0, 0);
  Listen(voice, 300);
  voice->Play(0, 0);
  voice->WaitIdle();
  std::vector<int16_t> heard = Listen(voice, 100);
  EXPECT_EQ(heard[0], 1);
  EXPECT_EQ(heard[799], 800);
}

TEST_F(VoiceTest, TogglePauseTwiceResumesAtTheSamePosition) {
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, 6000));
  voice->Play(0, 0);
  Listen(voice, 200);
  voice->TogglePause();
  voice->WaitIdle();
  EXPECT_TRUE(voice->IsPaused());
  const uint32_t at = voice->BufferPosition();
  const std::vector<int16_t> paused = Listen(voice, 300);
  EXPECT_EQ(paused, std::vector<int16_t>(paused.size(), 0));
  EXPECT_EQ(voice->BufferPosition(), at);
  voice->TogglePause();
  voice->WaitIdle();
  EXPECT_FALSE(voice->IsPaused());
  EXPECT_EQ(Listen(voice, 10)[0], 1601);
}

TEST_F(VoiceTest, PlayIsReportedAtOnceAndTextDataNeverPlays) {
  const std::string text = "This is a text file, not a sound.";
  CSoundVoice* voice = MakeVoice({text.begin(), text.end()});
  EXPECT_FALSE(voice->IsOpened());
  {
    auto hold = voice->HoldWorker();
    voice->Play(0, 0);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_TRUE(voice->IsPaused());
  }
  voice->WaitIdle();
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_FALSE(voice->IsPaused());
}

TEST_F(VoiceTest, ThirtyThirdQueuedCommandIsRefused) {
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, 100));
  {
    auto hold = voice->HoldWorker();
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(voice->SetPan(float(i))) << i;
    EXPECT_FALSE(voice->SetVolume(10));
  }
  voice->WaitIdle();
  EXPECT_EQ(voice->BufferPan(), 31 * 31);
  EXPECT_EQ(voice->BufferVolume(), 0) << "the refused command must not run";
}

TEST_F(VoiceTest, CommandsRunInQueueOrderAfterTheRingWraps) {
  CSoundVoice* voice = MakeVoice(MakeRampWave(1, kRate, 4000));  // Open used slot 0
  for (int i = 0; i < 29; ++i) voice->SetPan(0);
  voice->WaitIdle();  // the next commands take slots 30, 31 and 0
  {
    auto hold = voice->HoldWorker();
    voice->SetVolume(50);
    voice->Play(0, 0);
    voice->Stop();
  }
  voice->WaitIdle();
  EXPECT_FALSE(voice->IsPlaying()) << "Stop ran before Play";
  EXPECT_EQ(voice->BufferVolume(), -2500);
  const std::vector<int16_t> heard = Listen(voice, 100);
  EXPECT_EQ(heard, std::vector<int16_t>(heard.size(), 0));
}

TEST_F(VoiceTest, CompressedAndOggDataPlayThroughTheSameBuffer) {
  const std::string ogg = "/usr/share/sounds/freedesktop/stereo/bell.oga";
  std::vector<uint8_t> data = ReadBytes(ogg);
  if (data.empty()) GTEST_SKIP() << "sound-theme-freedesktop not installed";
  CSoundVoice* voice = MakeVoice(data);
  ASSERT_TRUE(voice->IsOpened());
  voice->Play(0, 0);
  voice->WaitIdle();
  EXPECT_LT(PlayTimeUntilSilent(voice, 3000), 3000u);
}

TEST_F(VoiceTest, CreateSoundVoiceAndReleaseWhilePlaying) {
  std::vector<uint8_t> data = MakeRampWave(2, 22050, 22050);
  VoiceHandle voice = CreateSoundVoice(device_.get(), data.data(), uint32_t(data.size()));
  ASSERT_NE(voice, nullptr);
  voice->PlayLooped(-1, 0);
  voice->WaitIdle();
  device_->Advance(kRate / 2);
  EXPECT_TRUE(voice->IsPlaying());
  voice.reset();  // still playing: the handle ends the worker and frees it
  device_->Advance(kRate / 2);  // the device mixes on without the freed voice's buffer
}

// A full command ring is drained before the voice ends, so no queued command
// is lost and the destructor does not hang.
TEST_F(VoiceTest, ReleasingWithAFullCommandRingDrainsItFirst) {
  std::vector<uint8_t> data = MakeRampWave(1, kRate, 4000);
  VoiceHandle voice = CreateSoundVoice(device_.get(), data.data(), uint32_t(data.size()));
  ASSERT_NE(voice, nullptr);
  auto* impl = static_cast<CSoundVoice*>(voice.get());
  {
    auto held = impl->HoldWorker();  // the worker cannot take commands meanwhile
    int queued = 0;
    while (impl->SetVolume(50) && queued < 100) ++queued;
    EXPECT_LT(queued, 100) << "the ring never filled";
  }
  voice.reset();  // would hang, or lose the end command, if the ring were not drained
}

}  // namespace
}  // namespace tavok
