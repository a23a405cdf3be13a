// Sound benchmarks: the mixer's cost for eleven playing voices at 48 kHz (in
// percent of one core), and decoding speed of the Vorbis and IMA ADPCM
// readers beside the oggdec and sox command-line decoders on the same files.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "sound/reader_select.h"
#include "sound/sound_voice.h"

namespace tavok {
namespace {

constexpr uint32_t kDeviceRate = 48000;
constexpr uint32_t kMixFrames = 1024;  // one SDL callback's worth

// Eleven buffers as a scene holds them: music, a voice, eight effects and a
// test sound, at the rates games ship.
void BM_Mix11Voices(benchmark::State& state) {
  auto device = audio::AudioDevice::OpenNull(kDeviceRate);
  std::vector<std::unique_ptr<audio::AudioBuffer>> buffers;
  std::mt19937 rng(7);
  const struct { uint32_t rate; uint16_t channels; } kinds[] = {{44100, 2}, {22050, 1}, {48000, 2}, {44100, 1}};
  for (int i = 0; i < 11; ++i) {
    audio::WaveFormat f;
    f.formatTag = 1;
    f.channels = kinds[i % 4].channels;
    f.samplesPerSec = kinds[i % 4].rate;
    f.bitsPerSample = 16;
    f.blockAlign = uint16_t(2 * f.channels);
    f.avgBytesPerSec = f.samplesPerSec * f.blockAlign;
    auto b = device->CreateBuffer(f, f.avgBytesPerSec);
    audio::AudioBuffer::Region r;
    b->Lock(0, b->Size(), r);
    for (uint32_t j = 0; j < r.bytes1; ++j) r.part1[j] = uint8_t(rng());
    b->Unlock(r);
    b->SetVolume(-600 * (i % 3));
    b->SetPan(i % 2 ? 2500 : -900);
    b->Play(true);
    buffers.push_back(std::move(b));
  }
  std::vector<float> out(2 * kMixFrames);
  std::vector<int16_t> pcm(2 * kMixFrames);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    device->Mix(out.data(), kMixFrames);
    audio::ClipToS16(out.data(), pcm.data(), out.size());
    benchmark::DoNotOptimize(pcm.data());
  }
  // Seconds of processor time per second of audio, as a percentage of a core.
  state.counters["core_percent"] = benchmark::Counter(
      double(kMixFrames) / kDeviceRate / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  state.SetItemsProcessed(int64_t(state.iterations()) * kMixFrames);
  buffers.clear();
}
BENCHMARK(BM_Mix11Voices);

std::vector<uint8_t> Slurp(const std::string& path);
struct Inputs;
Inputs& TheInputs();

// Test inputs made once: a Vorbis file of the sound theme and an IMA ADPCM
// wave made by sox from the alsa-utils sounds.
struct Inputs {
  std::string dir;
  std::string ogg = "/usr/share/sounds/freedesktop/stereo/alarm-clock-elapsed.oga";
  std::string ima;
  bool haveOgg = false, haveIma = false;

  Inputs() {
    dir = (std::filesystem::temp_directory_path() / ("tavok-sound-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    haveOgg = std::filesystem::exists(ogg);
    ima = dir + "/speech-ima.wav";
    haveIma = std::system(("sox /usr/share/sounds/alsa/*.wav -e ima-adpcm " + ima + " >/dev/null 2>&1").c_str()) == 0;
  }
  ~Inputs() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

Inputs& TheInputs() {
  static Inputs inputs;
  return inputs;
}

std::vector<uint8_t> Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void DecodeWithReader(benchmark::State& state, const std::string& path, bool have) {
  if (!have) {
    state.SkipWithError("input file or encoder missing");
    return;
  }
  const std::vector<uint8_t> file = Slurp(path);
  double audioSeconds = 0;
  std::vector<uint8_t> piece(44100);
  for (auto _ : state) {
    auto reader = OpenReader(std::make_unique<CMemoryLoader>(file.data(), uint32_t(file.size())));
    if (!reader) {
      state.SkipWithError("reader did not open");
      return;
    }
    uint64_t bytes = 0;
    uint32_t got = 0;
    while (reader->Read(piece.data(), uint32_t(piece.size()), &got) && got) bytes += got;
    audioSeconds = double(bytes) / reader->Format().avgBytesPerSec;
  }
  state.counters["audio_seconds"] = audioSeconds;
  state.counters["x_realtime"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

// The outside decoder as a process writing raw PCM to /dev/null (its
// start-up is part of the time, as it is for a player using it).
void DecodeWithTool(benchmark::State& state, const std::string& command, bool have) {
  if (!have || std::system("command -v sox oggdec >/dev/null 2>&1") != 0) {
    state.SkipWithError("tool or input missing");
    return;
  }
  for (auto _ : state) {
    if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) {
      state.SkipWithError("tool failed");
      return;
    }
  }
}

// Eleven real voices (Ogg music, an IMA ADPCM voice, nine PCM effects) with
// their workers refilling: wall time of mixing plus refills per second of
// audio, in percent of one core.
std::vector<uint8_t> PcmWave(uint32_t rate, uint16_t channels, uint32_t frames) {
  std::vector<uint8_t> w(44 + size_t(frames) * channels * 2);
  auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) w[at + i] = uint8_t(v >> (8 * i)); };
  auto put16 = [&](size_t at, uint16_t v) { w[at] = uint8_t(v); w[at + 1] = uint8_t(v >> 8); };
  std::memcpy(&w[0], "RIFF", 4); put32(4, uint32_t(w.size() - 8)); std::memcpy(&w[8], "WAVEfmt ", 8);
  put32(16, 16); put16(20, 1); put16(22, channels); put32(24, rate); put32(28, rate * channels * 2);
  put16(32, uint16_t(channels * 2)); put16(34, 16); std::memcpy(&w[36], "data", 4);
  put32(40, uint32_t(frames) * channels * 2);
  for (size_t i = 44; i < w.size(); ++i) w[i] = uint8_t(i * 7);
  return w;
}

void BM_Mix11PlayingVoices(benchmark::State& state) {
  Inputs& in = TheInputs();
  if (!in.haveOgg || !in.haveIma) {
    state.SkipWithError("inputs missing");
    return;
  }
  const std::unique_ptr<audio::AudioDevice> owned = audio::AudioDevice::OpenNull(kDeviceRate);
  audio::AudioDevice* device = owned.get();
  std::vector<std::vector<uint8_t>> files = {Slurp(in.ogg), Slurp(in.ima)};
  for (int i = 0; i < 9; ++i) files.push_back(PcmWave(i % 2 ? 22050 : 44100, uint16_t(1 + i % 2), 30000));
  std::vector<std::unique_ptr<CSoundVoice>> voices;
  for (auto& f : files) {
    auto v = std::make_unique<CSoundVoice>(device);
    v->QueueOpen(std::make_unique<CMemoryLoader>(f.data(), uint32_t(f.size())));
    v->PlayLooped(-1, 0);
    v->WaitIdle();
    voices.push_back(std::move(v));
  }
  std::vector<float> out(2 * kMixFrames);
  std::vector<int16_t> pcm(2 * kMixFrames);
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    device->Mix(out.data(), kMixFrames);
    audio::ClipToS16(out.data(), pcm.data(), out.size());
    for (auto& v : voices) v->WaitSettled();
    benchmark::DoNotOptimize(pcm.data());
  }
  state.counters["core_percent"] = benchmark::Counter(
      double(kMixFrames) / kDeviceRate / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
  for (auto& v : voices) v->Stop();
  voices.clear();  // before the device they play on
}
BENCHMARK(BM_Mix11PlayingVoices)->UseRealTime();

void BM_VorbisReader(benchmark::State& s) { DecodeWithReader(s, TheInputs().ogg, TheInputs().haveOgg); }
void BM_VorbisOggdec(benchmark::State& s) {
  DecodeWithTool(s, "oggdec -Q -R -o /dev/null " + TheInputs().ogg, TheInputs().haveOgg);
}
void BM_ImaAdpcmReader(benchmark::State& s) { DecodeWithReader(s, TheInputs().ima, TheInputs().haveIma); }
void BM_ImaAdpcmSox(benchmark::State& s) {
  DecodeWithTool(s, "sox " + TheInputs().ima + " -t raw -e signed -b 16 /dev/null", TheInputs().haveIma);
}
BENCHMARK(BM_VorbisReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VorbisOggdec)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImaAdpcmReader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImaAdpcmSox)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tavok
