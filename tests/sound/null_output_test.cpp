// What the null device plays, kept: a buffer mixed at its attenuation reaches
// the device's output, and --audio-out's file holds it as 16-bit stereo PCM
// with a header that tells its true length.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "common/bytes.h"
#include "platform/audio/audio_device.h"
#include "platform/audio/pcm_wave_file.h"
#include "tests/sound/sound_test_util.h"

namespace tavok {
namespace {

using namespace soundtest;

constexpr uint32_t kRate = audio::AudioDevice::kDefaultRate;

// A second of a constant half-scale 16-bit mono sample at the device's rate.
std::unique_ptr<audio::AudioBuffer> Constant(audio::AudioDevice& device) {
  const audio::WaveFormat f{audio::kWaveFormatPcm, 1, kRate, kRate * 2, 2, 16, 0};
  auto buffer = device.CreateBuffer(f, kRate * 2);
  audio::AudioBuffer::Region r;
  EXPECT_TRUE(buffer->Lock(0, kRate * 2, r));
  for (uint32_t i = 0; i < r.bytes1; i += 2) StoreU16(r.part1 + i, 16384);
  EXPECT_TRUE(buffer->Unlock(r));
  return buffer;
}

TEST(NullOutput, TheMixAtItsLevelReachesTheFile) {
  TempDir dir;
  const std::string path = dir.Path("out.wav");
  std::string why;
  auto device = audio::AudioDevice::OpenNull();
  {
    audio::PcmWaveFile file;
    ASSERT_TRUE(file.Open(path, kRate, &why)) << why;
    std::vector<float> seen;
    device->SetNullOutput([&](const float* stereo, uint32_t frames) {
      seen.assign(stereo, stereo + 2 * frames);
      file.Write(stereo, frames);
    });
    auto buffer = Constant(*device);
    device->Advance(480);  // silence before the sound starts
    ASSERT_TRUE(buffer->SetVolume(-600));  // 6 dB down: about half
    ASSERT_TRUE(buffer->Play(true));
    device->Advance(480);
    ASSERT_EQ(seen.size(), 2u * 480);
    EXPECT_NEAR(seen[0], 0.5f * std::pow(10.0f, -0.3f), 0.002f);
    EXPECT_FLOAT_EQ(seen[0], seen[1]) << "mono goes to both sides";
    ASSERT_TRUE(buffer->SetVolume(0));
    device->Advance(480);
    EXPECT_NEAR(seen[0], 0.5f, 0.002f);
    device->SetNullOutput({});
    device->Advance(480);  // dropped again
    EXPECT_EQ(file.FramesWritten(), 3u * 480);
    buffer.reset();
  }
  const std::vector<uint8_t> wav = ReadBytes(path);
  ASSERT_EQ(wav.size(), 44u + 3 * 480 * 4);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(LoadU32(wav.data() + 4), wav.size() - 8);
  EXPECT_EQ(LoadU16(wav.data() + 22), 2);      // stereo
  EXPECT_EQ(LoadU32(wav.data() + 24), kRate);
  EXPECT_EQ(LoadU16(wav.data() + 34), 16);
  EXPECT_EQ(LoadU32(wav.data() + 40), 3u * 480 * 4);
  auto sample = [&](uint32_t frame) { return int16_t(LoadU16(wav.data() + 44 + frame * 4)); };
  EXPECT_EQ(sample(100), 0);                           // before the sound
  EXPECT_NEAR(sample(480 + 100), 8212, 40);            // 16384 at -6 dB
  EXPECT_NEAR(sample(960 + 100), 16384, 40);           // at full level
}

TEST(NullOutput, AFileThatCannotBeMadeSaysWhy) {
  audio::PcmWaveFile file;
  std::string why;
  EXPECT_FALSE(file.Open("/nonexistent-folder/out.wav", kRate, &why));
  EXPECT_NE(why.find("/nonexistent-folder/out.wav"), std::string::npos) << why;
}

}  // namespace
}  // namespace tavok
