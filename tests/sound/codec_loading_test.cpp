// The FFmpeg libraries behind compressed waves are opened on first use:
// nothing of them is mapped before a compressed wave is met, and when they
// cannot be loaded the reader fails with a warning while plain waves play on.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/log.h"
#include "platform/audio/ffmpeg_library.h"
#include "sound/loader.h"
#include "sound/reader_select.h"
#include "tests/sound/sound_test_util.h"

namespace tavok {
namespace {

using namespace soundtest;

bool Mapped(const char* library) {
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);)
    if (line.find(library) != std::string::npos) return true;
  return false;
}

// Taken before main, when the dynamic loader has mapped every linked library.
const bool kAvcodecMappedAtStart = Mapped("libavcodec.so");

// G.711 mu-law bytes with their 16-bit values: silence, both extremes.
const std::vector<uint8_t> kMuLawBytes = {0xFF, 0x80, 0x00};
const std::vector<int16_t> kMuLawValues = {0, 32124, -32124};

std::vector<uint8_t> MuLawWave(int repeats) {
  std::vector<uint8_t> fmt = PcmFormat(1, 8000, 8);
  fmt[0] = 0x07;  // WAVE_FORMAT_MULAW
  fmt.insert(fmt.end(), {0, 0});
  std::vector<uint8_t> data;
  for (int i = 0; i < repeats; ++i) data.insert(data.end(), kMuLawBytes.begin(), kMuLawBytes.end());
  return MakeWave(fmt, data);
}

std::unique_ptr<CWaveReader> OpenBytes(const std::vector<uint8_t>& bytes) {
  return OpenReader(std::make_unique<CMemoryLoader>(bytes.data(), uint32_t(bytes.size())));
}

void ExpectDecodesMuLaw(const std::vector<uint8_t>& wave, int repeats) {
  auto reader = OpenBytes(wave);
  ASSERT_NE(reader, nullptr);
  const std::vector<int16_t> pcm = AsS16(DecodeAll(*reader));
  ASSERT_EQ(pcm.size(), kMuLawValues.size() * repeats);
  for (size_t i = 0; i < pcm.size(); ++i) ASSERT_EQ(pcm[i], kMuLawValues[i % kMuLawValues.size()]) << "sample " << i;
}

// Collects warnings while a test runs.
class CodecLoadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedLevel_ = log::GetLevel();
    log::SetLevel(log::Level::Warn);
    log::SetSink([this](log::Level, const std::string& line) { lines_.push_back(line); });
  }
  void TearDown() override {
    log::SetSink({});
    log::SetLevel(savedLevel_);
    audio::SetFfmpegSonamesForTesting(nullptr, nullptr);
  }
  std::vector<std::string> lines_;
  log::Level savedLevel_ = log::Level::Off;
};

// The test process links the engine like the executables do.
TEST_F(CodecLoadingTest, NothingIsMappedUntilTheFirstCompressedWave) {
  EXPECT_FALSE(kAvcodecMappedAtStart) << "libavcodec is linked, not loaded on demand";
  if (!Mapped("libavcodec.so")) {  // not yet loaded by another test of this process
    const std::vector<uint8_t> ramp = MakeRampWave(1, 8000, 64);  // the loader reads it in place
    auto plain = OpenBytes(ramp);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(Mapped("libavcodec.so")) << "a plain wave loaded the decoders";
  }
  ExpectDecodesMuLaw(MuLawWave(400), 400);
  EXPECT_TRUE(Mapped("libavcodec.so"));
  EXPECT_TRUE(lines_.empty()) << lines_.front();
}

struct BadLibraries {
  const char* name;
  const char* avcodec;  // null: the configured soname
  const char* avutil;
  const char* warning;  // what the one warning must mention
};

const BadLibraries kBadLibraries[] = {
    {"MissingAvcodec", "libavcodec.so.0-missing", nullptr, "cannot load libavcodec.so.0-missing"},
    {"MissingAvutil", nullptr, "libavutil.so.0-missing", "cannot load libavutil.so.0-missing"},
    {"AvcodecWithoutItsFunctions", "libm.so.6", nullptr, "libm.so.6 has no av_packet_alloc"},
};

class CodecLoadingFailureTest : public CodecLoadingTest, public ::testing::WithParamInterface<BadLibraries> {};

TEST_P(CodecLoadingFailureTest, ReaderFailsCleanlyOnceWarnedAndRecoversWithTheRealLibraries) {
  const BadLibraries& bad = GetParam();
  audio::SetFfmpegSonamesForTesting(bad.avcodec, bad.avutil);
  const std::vector<uint8_t> wave = MuLawWave(50);
  EXPECT_EQ(OpenBytes(wave), nullptr);
  EXPECT_EQ(audio::Ffmpeg(), nullptr);
  ASSERT_EQ(lines_.size(), 1u);
  EXPECT_NE(lines_[0].find(bad.warning), std::string::npos) << lines_[0];
  EXPECT_NE(lines_[0].find("compressed waves unavailable"), std::string::npos) << lines_[0];

  // The failure is remembered: no second attempt, no second warning.
  EXPECT_EQ(OpenBytes(wave), nullptr);
  EXPECT_EQ(lines_.size(), 1u);

  // Plain waves do not need the decoders at all.
  const std::vector<uint8_t> ramp = MakeRampWave(2, 22050, 100);  // the loader reads it in place
  auto plain = OpenBytes(ramp);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(DecodeAll(*plain).size(), 100u * 4);

  audio::SetFfmpegSonamesForTesting(nullptr, nullptr);
  ExpectDecodesMuLaw(wave, 50);
  EXPECT_EQ(lines_.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Libraries, CodecLoadingFailureTest, ::testing::ValuesIn(kBadLibraries),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tavok
