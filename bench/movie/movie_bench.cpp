// Movie playback cost: a 640x480 movie at 30 frames a second decoded on the
// player's thread and every frame stretched into the 800x600 layer surface,
// in percent of one core (process time, both threads). The anchor is the
// ffmpeg command-line decoder on the same file, single-threaded, writing
// nothing. The movies are made by the ffmpeg command-line encoder at start.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/video/frame_stretch.h"
#include "platform/video/movie_decoder.h"

namespace tavok {
namespace {

constexpr double kSeconds = 4.0;

struct Movie {
  std::string path;
  std::vector<uint8_t> bytes;
};

// One movie per codec, made once.
const Movie* TheMovie(const std::string& ext, const std::string& codec) {
  static std::vector<std::pair<std::string, Movie>> made;
  for (auto& [key, movie] : made)
    if (key == ext) return movie.bytes.empty() ? nullptr : &movie;
  Movie m;
  m.path = (std::filesystem::temp_directory_path() / ("tavok-bench-movie-" + std::to_string(getpid()) + "." + ext))
               .string();
  const std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=size=640x480:rate=30:duration=" +
                              std::to_string(kSeconds) + " -f lavfi -i sine=frequency=440:duration=" +
                              std::to_string(kSeconds) + " -threads 1 " + codec + " '" + m.path + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) == 0) {
    std::ifstream in(m.path, std::ios::binary);
    m.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  made.emplace_back(ext, std::move(m));
  return made.back().second.bytes.empty() ? nullptr : &made.back().second;
}

void SetCorePercent(benchmark::State& state) {
  state.counters["core_percent"] = benchmark::Counter(
      kSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The whole movie, frame by frame as the engine presents it: the player's
// clock moves 33 ms a step, each new frame is copied out and stretched.
void PlayAndPresent(benchmark::State& state, const std::string& ext, const std::string& codec) {
  const Movie* movie = TheMovie(ext, codec);
  if (!movie) {
    state.SkipWithError("ffmpeg cannot make the movie here");
    return;
  }
  std::vector<uint8_t> rgb, surface(800 * 600 * 4);
  video::FrameStretcher stretcher;
  for (auto _ : state) {
    video::MovieOptions options;
    options.callerClock = true;
    std::string why;
    auto player = video::MoviePlayer::Open(video::MemoryMovieInput(movie->bytes), options, why);
    if (!player) {
      state.SkipWithError(why.c_str());
      return;
    }
    uint64_t shown = 0;
    for (uint32_t t = 0;; t += 33) {
      player->Advance(t);
      if (player->FrameSerial() != shown && player->CopyLatestFrame(rgb, nullptr)) {
        shown = player->FrameSerial();
        stretcher.Stretch(rgb.data(), 640, 480, surface.data(), 800 * 4, 800, 600);
      }
      int64_t current = 0, stop = 0;
      player->GetPositions(current, stop);
      if (current == stop) break;
    }
    benchmark::DoNotOptimize(surface.data());
  }
  SetCorePercent(state);
}

void BM_MoviePlayMpeg1(benchmark::State& s) { PlayAndPresent(s, "mpg", "-c:v mpeg1video -q:v 3 -c:a mp2"); }
void BM_MoviePlayMpeg4(benchmark::State& s) { PlayAndPresent(s, "avi", "-c:v mpeg4 -q:v 3 -c:a mp2"); }
void BM_MoviePlayH264(benchmark::State& s) {
  PlayAndPresent(s, "mp4", "-c:v libx264 -pix_fmt yuv420p -preset veryfast -c:a aac");
}
BENCHMARK(BM_MoviePlayMpeg1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoviePlayMpeg4)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MoviePlayH264)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

// Anchor: ffmpeg decoding the same file with one thread and no output; the
// child's processor time per movie second.
void FfmpegDecode(benchmark::State& state, const std::string& ext, const std::string& codec) {
  const Movie* movie = TheMovie(ext, codec);
  if (!movie) {
    state.SkipWithError("ffmpeg cannot make the movie here");
    return;
  }
  double childSeconds = 0;
  for (auto _ : state) {
    rusage before{}, after{};
    getrusage(RUSAGE_CHILDREN, &before);
    const std::string command = "ffmpeg -v error -threads 1 -i '" + movie->path + "' -f null - >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    getrusage(RUSAGE_CHILDREN, &after);
    auto secs = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    const double used = secs(after.ru_utime) + secs(after.ru_stime) - secs(before.ru_utime) - secs(before.ru_stime);
    state.SetIterationTime(used);
    childSeconds += used;
  }
  SetCorePercent(state);
}
void BM_FfmpegCliDecodeMpeg1(benchmark::State& s) { FfmpegDecode(s, "mpg", "-c:v mpeg1video -q:v 3 -c:a mp2"); }
void BM_FfmpegCliDecodeH264(benchmark::State& s) {
  FfmpegDecode(s, "mp4", "-c:v libx264 -pix_fmt yuv420p -preset veryfast -c:a aac");
}
BENCHMARK(BM_FfmpegCliDecodeMpeg1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FfmpegCliDecodeH264)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavok
