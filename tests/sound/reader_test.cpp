// Readers against independent decoders on real files: the Ogg sounds of the
// freedesktop theme, the PCM waves of alsa-utils and compressed waves made
// from them by sox and ffmpeg at test time.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/bytes.h"
#include "sound/acm_wav_reader.h"
#include "sound/ogg_reader.h"
#include "sound/plain_wav_reader.h"
#include "sound/reader_select.h"
#include "tests/sound/sound_test_util.h"

namespace tavok {
namespace {

using namespace soundtest;

const char* kAlsaDir = "/usr/share/sounds/alsa/";
const char* kThemeDir = "/usr/share/sounds/freedesktop/stereo/";

// The loader reads the bytes in place, so the vector must outlive the returned reader. That is why
// the tests keep each file in a named variable for as long as they decode from it.
std::unique_ptr<CWaveReader> OpenBytes(const std::vector<uint8_t>& bytes) {
  return OpenReader(std::make_unique<CMemoryLoader>(bytes.data(), uint32_t(bytes.size())));
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

// The reference is made at run time, so the test depends on the machine: an absent sound is passed
// over, and only when none of the names is found does the whole test count as skipped.
TEST(OggReaderTest, MatchesOggdecWithinOneLsb) {
  if (!HaveTool("oggdec")) GTEST_SKIP() << "oggdec (vorbis-tools) not installed";
  TempDir tmp;
  int files = 0;
  for (const char* name : {"bell.oga", "complete.oga", "dialog-warning.oga", "message.oga",
                           "audio-test-signal.oga", "phone-incoming-call.oga"}) {
    const std::string path = std::string(kThemeDir) + name;
    if (!Exists(path)) continue;
    ++files;
    SCOPED_TRACE(name);
    const std::string raw = tmp.Path("ref.raw");
    // The options ask for headerless, signed, little-endian 16-bit samples, the same layout the
    // reader delivers, so both results can be compared sample by sample.
    ASSERT_TRUE(RunQuiet("oggdec -Q -R -b 16 -e 0 -s 1 -o " + Quote(raw) + " " + Quote(path)));
    const std::vector<uint8_t> file = ReadBytes(path);
    auto reader = OpenBytes(file);
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(dynamic_cast<COggFileReader*>(reader.get()), nullptr);
    EXPECT_EQ(reader->Format().bitsPerSample, 16);
    EXPECT_EQ(reader->Format().blockAlign, 2 * reader->Format().channels);
    const std::vector<int16_t> ours = AsS16(DecodeAll(*reader, 6000));
    const std::vector<int16_t> ref = ReadS16(raw);
    EXPECT_EQ(ours.size(), ref.size());
    // GetLength counts frames, not samples or bytes: 2000 stereo samples are 1000 frames.
    EXPECT_EQ(ours.size() / reader->Format().channels, reader->GetLength());
    const int diff = MaxDifference(ours, ref);
    std::printf("[ %s ] largest difference to oggdec: %d LSB over %zu frames\n", name, diff,
                ours.size() / reader->Format().channels);
    EXPECT_LE(diff, 1);
    EXPECT_TRUE(reader->IsEnd());
  }
  if (files == 0) GTEST_SKIP() << "sound-theme-freedesktop not installed";
}

TEST(OggReaderTest, PrefixedStreamIsReadLikeThePlainOne) {
  const std::string path = std::string(kThemeDir) + "bell.oga";
  if (!Exists(path)) GTEST_SKIP() << "sound-theme-freedesktop not installed";
  const std::vector<uint8_t> plain = ReadBytes(path);
  // Four bytes stand before the real stream, so every position in the Ogg data is shifted by four.
  // Choosing, opening and decoding must all allow for that.
  std::vector<uint8_t> prefixed = {'O', 'G', 'V', 0};
  prefixed.insert(prefixed.end(), plain.begin(), plain.end());
  // The choice is checked apart from opening, with a loader of its own, so that a wrong pick shows
  // up as such and not only as differing PCM further down.
  CMemoryLoader probe(prefixed.data(), uint32_t(prefixed.size()));
  auto chosen = ChooseReader(probe);
  EXPECT_NE(dynamic_cast<COggFileReader*>(chosen.get()), nullptr);
  auto a = OpenBytes(plain);
  auto b = OpenBytes(prefixed);
  ASSERT_TRUE(a && b);
  EXPECT_EQ(DecodeAll(*a), DecodeAll(*b));
}

TEST(OggReaderTest, SeekThenTellAndRestOfStream) {
  const std::string path = std::string(kThemeDir) + "complete.oga";
  if (!Exists(path)) GTEST_SKIP() << "sound-theme-freedesktop not installed";
  const std::vector<uint8_t> file = ReadBytes(path);
  auto reader = OpenBytes(file);
  ASSERT_NE(reader, nullptr);
  const std::vector<uint8_t> whole = DecodeAll(*reader);
  // The reader stands at its end after the full decode. A third of the length is a target well
  // inside the stream, so the seek must also clear the end state.
  const uint32_t frame = reader->GetLength() / 3;
  ASSERT_TRUE(reader->Seek(frame));
  EXPECT_FALSE(reader->IsEnd());
  EXPECT_EQ(reader->Tell(), frame);
  const std::vector<uint8_t> rest = DecodeAll(*reader);
  // Frames become bytes through the block size: with 4-byte stereo frames, frame 1000 starts at
  // byte 4000 of the full decode.
  const size_t offset = size_t(frame) * reader->Format().blockAlign;
  ASSERT_EQ(rest.size(), whole.size() - offset);
  // The length of the rest must fit exactly, while sample values may differ by one step from those
  // of the uninterrupted pass.
  EXPECT_LE(MaxDifference(AsS16(rest), AsS16({whole.begin() + offset, whole.end()})), 1);
}

TEST(PlainWavReaderTest, AlsaWavesMatchFfmpeg) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  TempDir tmp;
  int files = 0;
  for (const char* name : {"Front_Center.wav", "Noise.wav", "Rear_Left.wav"}) {
    const std::string path = std::string(kAlsaDir) + name;
    if (!Exists(path)) continue;
    ++files;
    SCOPED_TRACE(name);
    const std::string raw = tmp.Path("ref.raw");
    ASSERT_TRUE(RunQuiet("ffmpeg -v error -y -i " + Quote(path) + " -f s16le -c:a pcm_s16le " + Quote(raw)));
    const std::vector<uint8_t> file = ReadBytes(path);
    auto reader = OpenBytes(file);
    ASSERT_NE(dynamic_cast<CPlainWavFileReader*>(reader.get()), nullptr);
    // 4097 is odd and so no multiple of a 16-bit frame size. The bytes must still equal the
    // reference exactly, with no tolerance as in the Ogg test.
    const std::vector<uint8_t> ours = DecodeAll(*reader, 4097);
    EXPECT_EQ(ours, ReadBytes(raw));
    EXPECT_EQ(ours.size() / reader->Format().blockAlign, reader->GetLength());
    EXPECT_TRUE(reader->IsEnd());
  }
  if (files == 0) GTEST_SKIP() << "alsa-utils sounds not installed";
}

// One compressed encoding, made by an outside encoder from an alsa wave.
struct Encoding {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  // The first word must be the encoder's program name followed by a space, because the tests cut
  // it off there to see whether the tool is installed. {in2} is the second input of the stereo
  // rows.
  const char* makeCommand;  // {in} and {out} stand for the files
  // The format tag the encoder must have written into the wave, checked before the reader is
  // judged.
  uint16_t tag;
  int ffmpegTolerance;      // LSB allowed against the ffmpeg decoder
  bool compareSox;          // also decode with sox and report the difference
};

// A tolerance of 0 demands the same samples as ffmpeg. Only the mp3 row allows one step, and it
// also leaves out sox. In the stereo rows, -M merges two mono waves into the two channels of one
// file.
const Encoding kEncodings[] = {
    {"ima_adpcm", "sox {in} -e ima-adpcm {out}", 0x11, 0, true},
    {"ima_adpcm_stereo", "sox -M {in} {in2} -e ima-adpcm {out}", 0x11, 0, true},
    {"ms_adpcm", "sox {in} -e ms-adpcm {out}", 0x02, 0, true},
    {"ms_adpcm_stereo", "sox -M {in} {in2} -e ms-adpcm {out}", 0x02, 0, true},
    {"a_law", "sox {in} -e a-law {out}", 0x06, 0, true},
    {"mu_law", "sox {in} -e u-law {out}", 0x07, 0, true},
    {"gsm", "sox {in} -r 8000 -e gsm-full-rate {out}", 0x31, 0, true},
    {"mp3", "ffmpeg -v error -y -i {in} -c:a libmp3lame -b:a 128k -f wav {out}", 0x55, 1, false},
};

// Puts quoted paths in place of the markers. Each search starts again from the front of the text,
// so a path must not contain the marker it replaces, or the inner loop would never end. The order
// of the keys is free, since "{in}" does not occur within "{in2}".
std::string Expand(std::string text, const std::string& in, const std::string& in2, const std::string& out) {
  for (auto [key, value] : {std::pair<std::string, std::string>{"{in2}", in2}, {"{in}", in}, {"{out}", out}}) {
    for (size_t at; (at = text.find(key)) != std::string::npos;) text.replace(at, key.size(), Quote(value));
  }
  return text;
}

class CompressedWaveTest : public ::testing::TestWithParam<Encoding> {};

TEST_P(CompressedWaveTest, MatchesFfmpegAndSox) {
  const Encoding& e = GetParam();
  // Everything before the first space, so "sox {in} -e a-law {out}" gives "sox".
  const std::string tool = std::string(e.makeCommand).substr(0, std::string(e.makeCommand).find(' '));
  if (!HaveTool(tool.c_str()) || !HaveTool("ffmpeg")) GTEST_SKIP() << tool << " or ffmpeg not installed";
  const std::string in = std::string(kAlsaDir) + "Front_Left.wav";
  const std::string in2 = std::string(kAlsaDir) + "Front_Right.wav";
  if (!Exists(in) || !Exists(in2)) GTEST_SKIP() << "alsa-utils sounds not installed";
  TempDir tmp;
  const std::string wav = tmp.Path("coded.wav"), ref = tmp.Path("ffmpeg.raw"), soxRaw = tmp.Path("sox.raw");
  ASSERT_TRUE(RunQuiet(Expand(e.makeCommand, in, in2, wav))) << "encoder failed";
  ASSERT_TRUE(RunQuiet("ffmpeg -v error -y -i " + Quote(wav) + " -f s16le -c:a pcm_s16le " + Quote(ref)));

  const std::vector<uint8_t> file = ReadBytes(wav);
  // The tag is read from bytes 20 and 21, so the size is checked first. They follow the 12-byte
  // RIFF header and the 8-byte header of the fmt chunk.
  ASSERT_GT(file.size(), 22u);
  ASSERT_EQ(LoadU16(&file[20]), e.tag);
  auto reader = OpenBytes(file);
  ASSERT_NE(dynamic_cast<CAcmWavFileReader*>(reader.get()), nullptr);
  // Format describes what the reader delivers, not what the file stores: tag 1 is PCM, even though
  // the file carries the tag of its encoding.
  EXPECT_EQ(reader->Format().formatTag, 1);
  EXPECT_EQ(reader->Format().bitsPerSample, 16);
  const uint16_t channels = reader->Format().channels;
  const std::vector<int16_t> ours = AsS16(DecodeAll(*reader, 7777));
  const std::vector<int16_t> theirs = ReadS16(ref);
  EXPECT_EQ(ours.size() / channels, theirs.size() / channels) << "frames differ from ffmpeg";
  const int ffmpegDiff = MaxDifference(ours, theirs);
  std::printf("[ %s ] largest difference to ffmpeg: %d LSB over %zu frames\n", e.name, ffmpegDiff,
              ours.size() / channels);
  EXPECT_LE(ffmpegDiff, e.ffmpegTolerance);
  EXPECT_TRUE(reader->IsEnd());

  if (e.compareSox && HaveTool("sox")) {
    ASSERT_TRUE(RunQuiet("sox " + Quote(wav) + " -t raw -e signed -b 16 " + Quote(soxRaw)));
    const std::vector<int16_t> soxed = ReadS16(soxRaw);
    const int diff = MaxDifference(ours, soxed);
    std::printf("[ %s ] largest difference to sox: %d LSB; frames ours %zu, sox %zu\n", e.name, diff,
                ours.size() / channels, soxed.size() / channels);
    RecordProperty("sox_max_difference", diff);
    // sox rebuilds ADPCM samples with its own arithmetic, so its output drifts
    // from the reference decoder within a block (tens of LSB); it must still
    // follow it: at most 1% of full scale anywhere, 0.1% on average.
    double sum = 0;
    // The operands are widened to int before the subtraction, so even opposite extremes, 65535
    // apart, do not overflow. The loop stops at the shorter result, and the equal sizes are
    // checked separately below.
    for (size_t i = 0; i < ours.size() && i < soxed.size(); ++i) sum += std::abs(ours[i] - soxed[i]);
    EXPECT_EQ(ours.size(), soxed.size());
    // Full scale is 32768, so 1% is about 328 and the 0.1% allowed for the mean is about 33.
    EXPECT_LE(diff, 328);
    EXPECT_LE(sum / double(ours.size()), 33.0);
    std::printf("[ %s ] mean difference to sox: %.2f LSB\n", e.name, sum / double(ours.size()));
  }
}

// Compares the reader only with its own first pass, so no reference decoder is needed, just the
// encoder that makes the file.
TEST_P(CompressedWaveTest, SeekRestartsAtTheFrame) {
  const Encoding& e = GetParam();
  const std::string tool = std::string(e.makeCommand).substr(0, std::string(e.makeCommand).find(' '));
  const std::string in = std::string(kAlsaDir) + "Front_Left.wav";
  if (!HaveTool(tool.c_str()) || !Exists(in)) GTEST_SKIP() << tool << " or alsa-utils sounds missing";
  TempDir tmp;
  const std::string wav = tmp.Path("coded.wav");
  // The same wave serves as both inputs. Stereo rows thus get two equal channels, which is enough
  // for comparing one pass with another.
  ASSERT_TRUE(RunQuiet(Expand(e.makeCommand, in, in, wav)));
  const std::vector<uint8_t> file = ReadBytes(wav);
  auto reader = OpenBytes(file);
  ASSERT_NE(reader, nullptr);
  const std::vector<uint8_t> whole = DecodeAll(*reader);
  ASSERT_TRUE(reader->Seek(0));
  EXPECT_EQ(reader->Tell(), 0u);
  EXPECT_FALSE(reader->IsEnd());
  EXPECT_EQ(DecodeAll(*reader), whole) << "a second pass from frame 0 differs";
  // A jump back from the middle (as a loop restart does) leaves nothing of
  // the old position behind, whether or not the decoder is kept.
  std::vector<uint8_t> part(5000);
  uint32_t got = 0;
  ASSERT_TRUE(reader->Seek(0));
  // Only moves the reader away from frame 0 after a partial read. The bytes and the count are not
  // looked at.
  ASSERT_TRUE(reader->Read(part.data(), uint32_t(part.size()), &got));
  ASSERT_TRUE(reader->Seek(0));
  EXPECT_EQ(DecodeAll(*reader), whole) << "a pass from frame 0 after a jump from the middle differs";
  EXPECT_FALSE(reader->Seek(reader->GetLength() + 1));
}

INSTANTIATE_TEST_SUITE_P(Encodings, CompressedWaveTest, ::testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

// An IMA ADPCM format record with the given block size (mono, 22050 Hz).
std::vector<uint8_t> ImaFormat(uint16_t blockAlign) {
  ByteWriter w;
  // A mono block opens with a 4-byte header that holds one sample, and each later byte holds two
  // 4-bit samples. A block of 36 bytes gives 32 * 2 + 1 = 65 samples, one of 1024 gives 2041. The
  // block size must be at least 4.
  const uint16_t samplesPerBlock = uint16_t((blockAlign - 4) * 2 + 1);
  w.U16(0x11);
  w.U16(1);
  w.U32(22050);
  // Average bytes per second, rounded down: 22050 * 1024 / 2041 gives 11062.
  w.U32(22050u * blockAlign / samplesPerBlock);
  w.U16(blockAlign);
  w.U16(4);
  // Length of the extra format data that follows, which is the two bytes of samplesPerBlock.
  w.U16(2);
  w.U16(samplesPerBlock);
  return w.Data();
}

TEST(CompressedWaveSizingTest, SourceBufferIsTheSmallestBlockMultipleAbove16383) {
  // 1024 * 16 and 256 * 64 hit 16384 exactly. With 36, 455 blocks make only 16380 bytes, so a
  // 456th is needed, giving 16416.
  for (auto [block, expected] : {std::pair<uint16_t, uint32_t>{1024, 16384}, {36, 16416}, {256, 16384}}) {
    SCOPED_TRACE(block);
    const std::vector<uint8_t> file = MakeWave(ImaFormat(block), std::vector<uint8_t>(block * 3, 0));
    CAcmWavFileReader reader;
    reader.SetLoader(new CMemoryLoader(file.data(), uint32_t(file.size())));
    ASSERT_TRUE(reader.Open());
    EXPECT_EQ(reader.SourceBufferSize(), expected);
    const uint32_t samplesPerBlock = (block - 4) * 2 + 1;
    // The destination must hold all that a full source buffer decodes to, at 2 bytes a sample: for
    // 1024-byte blocks, 16 * 2041 * 2 = 65312 bytes.
    EXPECT_EQ(reader.DestBufferSize(), expected / block * samplesPerBlock * 2);
    // The three blocks fill only a small part of the source buffer, yet each must come out whole:
    // 12246 bytes for the 1024-byte case.
    EXPECT_EQ(DecodeAll(reader).size(), 3u * samplesPerBlock * 2);
  }
}

TEST(CompressedWaveSizingTest, UnknownFormatTagDoesNotOpen) {
  std::vector<uint8_t> fmt = ImaFormat(256);
  // The tag is the first field of the record. The other fields stay as in a valid IMA format, so
  // the tag alone is what has to stop the open.
  StoreU16(fmt.data(), 0x1234);
  const std::vector<uint8_t> file = MakeWave(fmt, std::vector<uint8_t>(512, 0));
  EXPECT_EQ(OpenBytes(file), nullptr);
}

TEST(PlainWavReaderTest, OddSizedListChunkIsSkipped) {
  ByteWriter list;
  list.Bytes("LIST", 4);
  // The size field counts the three content bytes but not the pad byte. A reader that moved on by
  // 3 instead of 4 would look for the next chunk header one byte too early.
  list.U32(3);
  list.Bytes("abc", 3);
  list.U8(0);  // pad byte after an odd-sized chunk
  const std::vector<uint8_t> data = {1, 0, 2, 0, 3, 0, 4, 0};
  const std::vector<uint8_t> file = MakeWave(PcmFormat(1, 8000, 16), data, list.Data());
  auto reader = OpenBytes(file);
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(DecodeAll(*reader), data);
  EXPECT_EQ(reader->GetLength(), 4u);
}

TEST(PlainWavReaderTest, MissingDataChunkOrWrongTagsFail) {
  std::vector<uint8_t> file = MakeWave(PcmFormat(1, 8000, 16), {1, 0});
  std::vector<uint8_t> noData = file;
  // The data chunk's id is at 36: 12 bytes of RIFF header, 8 of fmt chunk header and 16 of format.
  // A name of equal length leaves all the sizes valid.
  std::memcpy(&noData[36], "junk", 4);
  EXPECT_EQ(OpenBytes(noData), nullptr);
  std::vector<uint8_t> notWave = file;
  std::memcpy(&notWave[8], "AVI ", 4);
  EXPECT_EQ(OpenBytes(notWave), nullptr);
  const std::string text = "just some text, not a sound file at all";
  EXPECT_EQ(OpenBytes({text.begin(), text.end()}), nullptr);
}

TEST(PlainWavReaderTest, LyingChunkSizesAreBounded) {
  // 50 mono frames of 16 bits are 100 bytes of PCM, the amount expected wherever an overlong size
  // is cut back to the real end of the file.
  const std::vector<uint8_t> good = MakeRampWave(1, 8000, 50);
  struct Case {
    const char* what;
    // Where the 32-bit size field lies: 4 for the RIFF size, 16 for the fmt chunk, 40 for the data
    // chunk. A RIFF size of 20 ends the file at byte 28, inside the format and before the data
    // chunk at 36.
    size_t offset;
    uint32_t value;
    bool opens;
    size_t bytes;  // PCM delivered when it opens
  } cases[] = {
      {"data size past the end", 40, 0xFFFFFFFF, true, 100},
      {"riff size past the end", 4, 0xFFFFFFF0, true, 100},
      {"riff size too small for the data chunk", 4, 20, false, 0},
      {"fmt size past the end", 16, 0x7FFFFFF0, false, 0},
      {"fmt size 0xFFFFFFFF", 16, 0xFFFFFFFF, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy, so just one size is wrong at a time.
    std::vector<uint8_t> file = good;
    StoreU32(&file[c.offset], c.value);
    auto reader = OpenBytes(file);
    ASSERT_EQ(reader != nullptr, c.opens);
    if (reader) EXPECT_EQ(DecodeAll(*reader).size(), c.bytes);
  }
}

TEST(PlainWavReaderTest, SeekTellAndBounds) {
  const std::vector<uint8_t> file = MakeRampWave(2, 8000, 100);
  auto reader = OpenBytes(file);
  ASSERT_NE(reader, nullptr);
  ASSERT_TRUE(reader->Seek(40));
  EXPECT_EQ(reader->Tell(), 40u);
  std::vector<int16_t> rest = AsS16(DecodeAll(*reader));
  ASSERT_EQ(rest.size(), 120u);
  // The ramp counts samples from 1 across both channels. Frame 40 starts at sample index 80, whose
  // value is 81, and the 60 frames left hold 120 samples.
  EXPECT_EQ(rest[0], 81);
  EXPECT_TRUE(reader->IsEnd());
  // The position just behind the last frame is a valid target, the one after it is not.
  EXPECT_TRUE(reader->Seek(100));
  EXPECT_FALSE(reader->Seek(101));
}

TEST(WaveReaderTest, IsLongAboveThreeSecondsAt44100) {
  auto twoSeconds = MakeRampWave(1, 44100, 2 * 44100);
  auto fourSeconds = MakeRampWave(1, 44100, 4 * 44100);
  auto a = OpenBytes(twoSeconds), b = OpenBytes(fourSeconds);
  ASSERT_TRUE(a && b);
  EXPECT_FALSE(a->IsLong());
  EXPECT_TRUE(b->IsLong());
}

TEST(MemoryLoaderTest, SeekBounds) {
  std::vector<uint8_t> block(100);
  CMemoryLoader loader(block.data(), 100);
  struct Case {
    // Origin 0 counts from the start, 1 from the current position and 2 from the end, and 3 is
    // refused. The rows share one loader and run in order: the rows with origin 1 build on the
    // position left before them, first 0, then 5, so they cannot be reordered freely.
    int32_t offset, origin, expected;
  } cases[] = {{-10, 2, 90}, {10, 2, -1}, {101, 0, -1}, {100, 0, 100}, {0, 0, 0}, {-1, 0, -1},
               {5, 1, 5},    {-6, 1, -1}, {95, 1, 100}, {-100, 2, 0}, {-101, 2, -1}, {0, 3, -1}};
  for (const Case& c : cases) {
    const uint32_t before = loader.Tell();
    EXPECT_EQ(loader.Seek(c.offset, c.origin), c.expected) << c.offset << "," << c.origin;
    // A refused seek must leave the position where it was.
    EXPECT_EQ(loader.Tell(), c.expected < 0 ? before : uint32_t(c.expected));
  }
  // Two bytes remain before the end of the 100, so a request for 8 is cut to 2 and the next one
  // gets nothing.
  loader.Seek(98, 0);
  uint8_t out[8];
  EXPECT_EQ(loader.Read(out, 8), 2u);
  EXPECT_EQ(loader.Read(out, 8), 0u);
  EXPECT_EQ(loader.Read(nullptr, 8), 0u);
  loader.Close();
  EXPECT_FALSE(loader.IsOpen());
  // After Close even a seek to the start, which worked before, is refused.
  EXPECT_EQ(loader.Seek(0, 0), -1);
}

}  // namespace
}  // namespace tavok

namespace tavok {
namespace {

// Found by fuzz_sound: an MPEG layer 3 wave whose header claims three
// channels over a stream with fewer. The output keeps the header's layout.
TEST(CompressedWaveRegressionTest, StreamWithFewerChannelsThanTheHeader) {
  const std::vector<uint8_t> file =
      soundtest::ReadBytes(TAVOK_SOURCE_DIR "/tests/sound/data/mp3-more-channels-than-stream.wav");
  // Tells an absent or unreadable test file apart from a reader that fails to open it.
  ASSERT_FALSE(file.empty());
  auto reader = OpenReader(std::make_unique<CMemoryLoader>(file.data(), uint32_t(file.size())));
  ASSERT_NE(reader, nullptr);
  EXPECT_EQ(reader->Format().channels, 3);
  const std::vector<uint8_t> pcm = soundtest::DecodeAll(*reader);
  // Three channels of 16 bits make 6-byte frames, and the output must end on a whole one although
  // the stream itself supplies fewer channels.
  EXPECT_EQ(pcm.size() % 6, 0u);
}

}  // namespace
}  // namespace tavok
