// The real output path without a sound card: SDL's "disk" audio driver
// writes what the mixer produced to a file, which must hold the buffer's
// samples unchanged (same rate, full level: no resampling, no gain).
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sdl/sdl_audio_device.h"
#include "tests/sound/sound_test_util.h"

namespace tavok {
namespace {

using namespace soundtest;

TEST(SdlOutputTest, DiskDriverReceivesTheMixedBuffer) {
  TempDir tmp;
  const std::string out = tmp.Path("out.raw");
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);  // about 1024 frames a millisecond
  auto device = audio::OpenSdlAudioDevice();
  if (!device) GTEST_SKIP() << "SDL has no disk audio driver here";
  ASSERT_FALSE(device->IsNull());

  audio::WaveFormat f;
  f.formatTag = 1;
  f.channels = 2;
  f.samplesPerSec = device->Rate();
  f.bitsPerSample = 16;
  f.blockAlign = 4;
  f.avgBytesPerSec = f.samplesPerSec * 4;
  const uint32_t frames = 3000;
  auto buffer = device->CreateBuffer(f, frames * 4);
  ASSERT_NE(buffer, nullptr);
  audio::AudioBuffer::Region r;
  ASSERT_TRUE(buffer->Lock(0, frames * 4, r));
  auto* samples = reinterpret_cast<int16_t*>(r.part1);
  for (uint32_t i = 0; i < frames; ++i) {
    samples[2 * i] = int16_t(i + 1);
    samples[2 * i + 1] = int16_t(-int(i) - 1);
  }
  ASSERT_TRUE(buffer->Unlock(r));
  ASSERT_TRUE(buffer->Play(false));
  // About 3 ms of output at the disk driver's pace; waits up to 10 s on a loaded machine.
  for (int i = 0; i < 2000 && buffer->IsPlaying(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(buffer->IsPlaying()) << "a buffer played without looping stops at its end";
  buffer.reset();
  device.reset();
  unsetenv("SDL_AUDIODRIVER");

  const std::vector<int16_t> written = ReadS16(out);
  size_t start = 0;
  while (start + 1 < written.size() && written[start] != 1) ++start;
  ASSERT_LT(start + 2 * frames, written.size() + 1) << "the samples never reached the driver";
  for (uint32_t i = 0; i < frames; ++i) {
    ASSERT_EQ(written[start + 2 * i], int16_t(i + 1)) << i;
    ASSERT_EQ(written[start + 2 * i + 1], int16_t(-int(i) - 1)) << i;
  }
}

}  // namespace
}  // namespace tavok
