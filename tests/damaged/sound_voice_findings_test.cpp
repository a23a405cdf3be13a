// Inputs fuzz_sound_voice found that keep a looping voice's worker busy for
// tens of seconds: wave data with no whole frame (or a lying data chunk)
// played with endless loops makes every fill restart the loop again and again.
// Replayed here the way the fuzz target plays them: 1.2 s of output on the
// null device must take less time than the output lasts (it runs in real time
// on a sound card). In the release build the float wave took 2.7 s; under the
// fuzz build (sanitizers, coverage) the two took 15 s and 34 s.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "sound/sound_device.h"
#include "sound/sound_voice.h"

namespace tavok {
namespace {

std::vector<uint8_t> Finding(const char* name) {
  std::ifstream in(std::filesystem::path(TAVOK_SOURCE_DIR) / "tests/damaged/findings/sound_voice" / name,
                   std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Same steps as fuzz/sound_voice: byte 0 the loop count - 1, bytes 1-2 the
// loop start, the rest the file.
double SecondsToPlay(const std::vector<uint8_t>& data) {
  const auto start = std::chrono::steady_clock::now();
  const std::vector<uint8_t> file(data.begin() + 3, data.end());
  auto* voice = new CSoundVoice();
  voice->QueueOpen(std::make_unique<CMemoryLoader>(file.data(), uint32_t(file.size())));
  voice->Play(int32_t(data[0] % 4) - 1, data[1] | (data[2] << 8));
  audio::AudioDevice* device = CurrentSoundDevice();
  for (int step = 0; step < 24 && voice->IsPlaying(); ++step) {
    voice->WaitSettled();
    device->Advance(400);
  }
  voice->WaitSettled();
  voice->Stop();
  voice->Release();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(SoundVoiceFindings, LoopingVoicesWithoutUsableDataDoNotSpin) {
  OpenSoundDevice(audio::AudioDevice::OpenNull(8000));
  for (const char* name : {"looping-pcm-without-a-whole-frame", "looping-float-wave-with-lying-data"}) {
    const std::vector<uint8_t> data = Finding(name);
    ASSERT_GE(data.size(), 3u) << name;
    EXPECT_LT(SecondsToPlay(data), 1.2) << name;
  }
}

}  // namespace
}  // namespace tavok
