// Inputs fuzz_sound_voice found that keep a looping voice's worker busy for
// tens of seconds: wave data with no whole frame (or a lying data chunk)
// played with endless loops makes every fill restart the loop again and again.
// Replayed here the way the fuzz target plays them, 1.2 s of output on the
// null device, counting the worker's calls into the sound data: a worker that
// restarts the loop for every few bytes makes hundreds of thousands of them
// where a sound that is copied or ends needs a few per buffer fill.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "platform/audio/audio_device.h"
#include "sound/sound_voice.h"

namespace tavok {
namespace {

std::vector<uint8_t> Finding(const char* name) {
  std::ifstream in(std::filesystem::path(TAVOK_SOURCE_DIR) / "tests/damaged/findings/sound_voice" / name,
                   std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// 24 steps of 400 frames fill the buffer a few dozen times.
constexpr int64_t kMaxCalls = 2000;

// The memory view, counting every read and seek the worker makes; past the
// limit it fails them, so a spinning worker ends soon and the test fails fast.
class CountingLoader final : public ILoader {
 public:
  CountingLoader(const std::vector<uint8_t>& file, std::atomic<int64_t>& calls)
      : view_(file.data(), uint32_t(file.size())), calls_(calls) {}
  int32_t Close() override { return view_.Close(); }
  bool IsOpen() const override { return view_.IsOpen(); }
  uint32_t GetSize() const override { return view_.GetSize(); }
  int32_t Seek(int32_t offset, int32_t origin) override {
    if (++calls_ > kMaxCalls) return -1;
    return view_.Seek(offset, origin);
  }
  uint32_t Tell() const override { return view_.Tell(); }
  uint32_t Read(void* dst, uint32_t bytes) override {
    if (++calls_ > kMaxCalls) return 0;
    return view_.Read(dst, bytes);
  }

 private:
  CMemoryLoader view_;
  std::atomic<int64_t>& calls_;
};

// Same steps as fuzz/sound_voice: byte 0 the loop count - 1, bytes 1-2 the
// loop start, the rest the file. Returns the reads and seeks made.
int64_t CallsToPlay(audio::AudioDevice* device, const std::vector<uint8_t>& data) {
  std::atomic<int64_t> calls{0};
  const std::vector<uint8_t> file(data.begin() + 3, data.end());
  auto voice = std::make_unique<CSoundVoice>(device);
  voice->QueueOpen(std::make_unique<CountingLoader>(file, calls));
  voice->Play(int32_t(data[0] % 4) - 1, data[1] | (data[2] << 8));
  for (int step = 0; step < 24 && voice->IsPlaying(); ++step) {
    voice->WaitSettled();
    device->Advance(400);
  }
  voice->WaitSettled();
  voice->Stop();
  voice.reset();  // the worker has ended: no read follows
  return calls.load();
}

TEST(SoundVoiceFindings, LoopingVoicesWithoutUsableDataDoNotSpin) {
  const std::unique_ptr<audio::AudioDevice> device = audio::AudioDevice::OpenNull(8000);
  for (const char* name : {"looping-pcm-without-a-whole-frame", "looping-float-wave-with-lying-data"}) {
    const std::vector<uint8_t> data = Finding(name);
    ASSERT_GE(data.size(), 3u) << name;
    const int64_t calls = CallsToPlay(device.get(), data);
    EXPECT_LE(calls, kMaxCalls) << name;
  }
}

}  // namespace
}  // namespace tavok
