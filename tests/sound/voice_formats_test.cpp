// Every common voice format plays whole through the one-second output buffer,
// also where half a second is not a whole number of frames (16-bit sound at
// 11,025 Hz): the null device runs at the sound's own rate, so what is heard
// is exactly what the reader decodes.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>

#include "common/bytes.h"
#include "sound/loader.h"
#include "sound/reader_select.h"
#include "platform/audio/audio_device.h"
#include "sound/sound_voice.h"
#include "tests/sound/sound_test_util.h"

namespace tavok {
namespace {

using namespace soundtest;

// The order must match the kCoding labels in Name, which are indexed by the enum value.
enum class Coding { kPcm8, kPcm16, kImaAdpcm, kMsAdpcm };

struct Format {
  Coding coding;
  uint16_t channels;
  uint32_t rate;
};

// Test names must be unique and hold only letters, digits and underscores, hence labels such as
// ima_stereo_22050.
std::string Name(const ::testing::TestParamInfo<Format>& info) {
  static const char* const kCoding[] = {"pcm8", "pcm16", "ima", "ms"};
  const Format& f = info.param;
  return std::string(kCoding[int(f.coding)]) + (f.channels == 1 ? "_mono_" : "_stereo_") + std::to_string(f.rate);
}

// 1.3 s of a waveform that differs from frame to frame and channel to channel.
std::vector<uint8_t> SourceWave(const Format& f) {
  // Integer division drops a part frame: 11025 Hz gives 14332 frames.
  const uint32_t frames = f.rate * 13 / 10;
  ByteWriter data;
  for (uint32_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < f.channels; ++c) {
      // Values run from -10000 to 9999, and the second channel is shifted by 5000, so swapped
      // channels would show.
      const int v = int((i * 37 + c * 5000) % 20000) - 10000;
      // Eight-bit samples are unsigned around 128, so the range becomes 28 to 227. The ADPCM
      // codings take the 16-bit branch, because Encode compresses from that wave.
      if (f.coding == Coding::kPcm8)
        data.U8(uint8_t(128 + v / 100));
      else
        data.U16(uint16_t(int16_t(v)));
    }
  }
  return MakeWave(PcmFormat(f.channels, f.rate, f.coding == Coding::kPcm8 ? 8 : 16), data.Data());
}

// The left channel of everything the reader decodes, as the device hears it.
std::vector<int16_t> ExpectedLeft(const std::vector<uint8_t>& file) {
  auto reader = OpenReader(std::make_unique<CMemoryLoader>(file.data(), uint32_t(file.size())));
  if (!reader) return {};
  const audio::WaveFormat fmt = reader->Format();
  const std::vector<uint8_t> pcm = DecodeAll(*reader);
  std::vector<int16_t> left;
  // Steps by whole frames and reads only the first sample of each, which is the left one; a part
  // frame at the end is ignored.
  for (size_t at = 0; at + fmt.blockAlign <= pcm.size(); at += fmt.blockAlign) {
    // Widens 8-bit sound to the 16-bit scale in which the test compares: 28 becomes -25600.
    if (fmt.bitsPerSample == 8)
      left.push_back(int16_t((int(pcm[at]) - 128) * 256));
    else
      left.push_back(int16_t(LoadU16(&pcm[at])));
  }
  return left;
}

class VoiceFormatTest : public ::testing::TestWithParam<Format> {
 protected:
  void SetUp() override {
    device_ = audio::AudioDevice::OpenNull(GetParam().rate);
  }
  void TearDown() override {
    voice_.reset();  // its worker ends before the device closes
    device_.reset();
  }

  // PCM passes through unchanged. The ADPCM codings go through sox by way of two temporary files,
  // and an empty result means that sox is missing or failed, which makes the test skip.
  std::vector<uint8_t> Encode(const std::vector<uint8_t>& pcm) {
    const Format& f = GetParam();
    if (f.coding == Coding::kPcm8 || f.coding == Coding::kPcm16) return pcm;
    if (!HaveTool("sox")) return {};
    const std::string in = tmp_.Path("in.wav"), out = tmp_.Path("out.wav");
    FILE* file = std::fopen(in.c_str(), "wb");
    if (!file) return {};
    std::fwrite(pcm.data(), 1, pcm.size(), file);
    // Closing flushes the buffered bytes, so sox finds the complete file.
    std::fclose(file);
    const char* encoding = f.coding == Coding::kImaAdpcm ? "ima-adpcm" : "ms-adpcm";
    if (!RunQuiet("sox " + Quote(in) + " -e " + encoding + " " + Quote(out))) return {};
    return ReadBytes(out);
  }

  TempDir tmp_;
  // Declared before the voice, so that even without TearDown the voice would be destroyed first.
  std::unique_ptr<audio::AudioDevice> device_;
  std::unique_ptr<CSoundVoice> voice_;
};

TEST_P(VoiceFormatTest, PlaysEveryFrameOnceAndThenEnds) {
  const Format& f = GetParam();
  const std::vector<uint8_t> file = Encode(SourceWave(f));
  if (file.empty()) GTEST_SKIP() << "sox not installed";
  const std::vector<int16_t> expected = ExpectedLeft(file);
  // The sound must outlast the one-second buffer, or the test would pass without the buffer ever
  // being refilled.
  ASSERT_GT(expected.size(), f.rate) << "the reader decodes more than a second";

  voice_ = std::make_unique<CSoundVoice>(device_.get());
  ASSERT_TRUE(voice_->QueueOpen(std::make_unique<CMemoryLoader>(file.data(), uint32_t(file.size()))));
  // Opening is queued for the worker, so its outcome can be checked only after the queue has run.
  voice_->WaitIdle();
  ASSERT_TRUE(voice_->IsOpened()) << "no output buffer for this format";
  ASSERT_TRUE(voice_->Play(0, 0));
  voice_->WaitIdle();

  // 40 ms steps are whole frames at every rate tested.
  const uint32_t step = f.rate / 25;
  // Two floats for each frame, left and right interleaved.
  std::vector<float> mix(2 * step);
  std::vector<int16_t> heard;
  uint32_t ms = 0;
  for (; ms < 4000 && voice_->IsPlaying(); ms += 40) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    // Waiting on both sides of the mix lets the worker finish its refills, so the result does not
    // depend on thread timing.
    voice_->WaitSettled();
    device_->Mix(mix.data(), step);
    voice_->WaitSettled();
    // Undoes the scaling to floats, so 0.5 becomes 16384. Dividing a 16-bit value by 32768 is
    // exact in a float, which is why the samples can be compared for equality.
    for (uint32_t i = 0; i < step; ++i) heard.push_back(int16_t(mix[2 * i] * 32768.0f));
  }
  EXPECT_FALSE(voice_->IsPlaying()) << "still playing after 4 s";
  // Rounded down: 14332 frames at 11025 Hz give 1299 ms.
  const uint32_t lengthMs = uint32_t(uint64_t(expected.size()) * 1000 / f.rate);
  EXPECT_GE(ms, lengthMs) << "the sound wait would end before the sound";
  // The extra 40 is one step of the loop, since the end is noticed only between steps.
  EXPECT_LE(ms, lengthMs + 1000 + 40) << "it ends within the silent half after the sound";
  // This must be an ASSERT: the comparisons below read expected.size() samples of heard and would
  // run past its end if it were shorter.
  ASSERT_GE(heard.size(), expected.size());
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), heard.begin())) << "a frame was lost or repeated";
  EXPECT_TRUE(std::all_of(heard.begin() + long(expected.size()), heard.end(), [](int16_t s) { return s == 0; }))
      << "only silence follows the sound";
}

std::vector<Format> AllFormats() {
  std::vector<Format> all;
  // Four codings, two channel counts and four rates make 32 cases. A rate added here must be
  // divisible by 25, because the test mixes rate / 25 frames and counts them as 40 ms.
  for (Coding c : {Coding::kPcm8, Coding::kPcm16, Coding::kImaAdpcm, Coding::kMsAdpcm})
    for (uint16_t ch : {1, 2})
      for (uint32_t rate : {11025u, 22050u, 44100u, 48000u}) all.push_back({c, ch, rate});
  return all;
}

INSTANTIATE_TEST_SUITE_P(CommonVoiceFiles, VoiceFormatTest, ::testing::ValuesIn(AllFormats()), Name);

}  // namespace
}  // namespace tavok
