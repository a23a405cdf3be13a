/*
 * Makes small test movies by running the ffmpeg program through the shell, and gives tests the
 * means to judge a player's pictures against them. A caller asks MissingEncoder first and then
 * MakeMovie; ReferenceFrame later has ffmpeg decode one frame of that file into a raw RGB file
 * beside it and reads it back. Psnr compares two such pictures, after BgraToRgb where one of them
 * is BGRA. Failures come back as a message or an empty vector, and the test decides what to do
 * with them.
 */
#include "movie_test_util.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace tavok::movietest {

// Tests also pick entries by position (0 is mpg, 1 avi, 2 webm), so a new kind belongs at the end.
const std::vector<MovieKind> kMovieKinds = {
    {"mpg", "mpeg1video", "mp2", "-q:v 3"},
    {"avi", "mpeg4", "mp2", "-q:v 3"},
    {"webm", "libvpx", "libvorbis", "-b:v 2M -deadline realtime"},
    {"ogv", "libtheora", "libvorbis", "-q:v 8"},
    {"mp4", "libx264", "aac", "-pix_fmt yuv420p -preset veryfast -crf 18"},
};

namespace {
// The redirection added here binds only to the last command of a pipeline, which is why
// HaveEncoder silences ffmpeg's own stderr itself.
int Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }
}  // namespace

bool HaveFfmpeg() { return Run("command -v ffmpeg") == 0; }

bool HaveEncoder(const char* name) {
  // The pipeline's status is grep's, and -w takes whole words only: libx264 is not found in a line
  // that has just libx264rgb.
  return Run(std::string("ffmpeg -hide_banner -encoders 2>/dev/null | grep -qw ") + name) == 0;
}

std::string MissingEncoder(const MovieKind& kind) {
  if (!HaveFfmpeg()) return "ffmpeg is not installed";
  for (const char* e : {kind.video, kind.sound})
    if (!HaveEncoder(e)) return std::string("this ffmpeg has no ") + e + " encoder";
  return "";
}

std::string MakeMovie(const std::string& path, const MovieKind& kind, int width, int height, int fps,
                      double seconds) {
  // ffmpeg picks the container by the name's extension; the file may be
  // asked for under another name.
  const std::string made = path + ".tmp." + kind.ext;
  char command[1024];
  std::snprintf(command, sizeof command,
                "ffmpeg -v error -y -f lavfi -i testsrc=size=%dx%d:rate=%d:duration=%g "
                "-f lavfi -i sine=frequency=440:sample_rate=44100:duration=%g -vf hue=H=PI*t -threads 1 -c:v %s %s -c:a %s '%s'",
                width, height, fps, seconds, seconds, kind.video, kind.options, kind.sound, made.c_str());
  if (Run(command) != 0) return std::string("ffmpeg failed: ") + command;
  // The temporary name is the path with a suffix, so both lie in one folder and the rename never
  // crosses file systems.
  return std::rename(made.c_str(), path.c_str()) == 0 ? "" : "cannot rename " + made;
}

std::vector<uint8_t> ReferenceFrame(const std::string& path, double seconds, int index, int outWidth,
                                    int outHeight) {
  const std::string raw = path + ".ref.rgb";
  char command[1024];
  // The comma in eq(n\,%d) is escaped because a bare one would end the select filter and start the
  // next.
  if (index >= 0)
    std::snprintf(command, sizeof command,
                  "ffmpeg -v error -y -i '%s' -vf 'select=eq(n\\,%d),scale=%d:%d:flags=bilinear' -frames:v 1 "
                  "-pix_fmt rgb24 -f rawvideo '%s'",
                  path.c_str(), index, outWidth, outHeight, raw.c_str());
  else
    std::snprintf(command, sizeof command,
                  "ffmpeg -v error -y -ss %g -i '%s' -vf scale=%d:%d:flags=bilinear -frames:v 1 -pix_fmt rgb24 "
                  "-f rawvideo '%s'",
                  seconds, path.c_str(), outWidth, outHeight, raw.c_str());
  if (Run(command) != 0) return {};
  std::vector<uint8_t> frame = ReadFile(raw);
  // An exit status of 0 does not prove that a whole picture was written: 320x240 must give 230400
  // bytes.
  if (frame.size() != size_t(outWidth) * outHeight * 3) return {};
  return frame;
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = double(a[i]) - double(b[i]);
    sum += d * d;
  }
  if (sum == 0) return 99;
  // With every byte off by one, sum equals a.size() and the result is 10 * log10(65025), about
  // 48.1 dB.
  return 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

std::vector<uint8_t> BgraToRgb(const uint8_t* pixels, int width, int height, long pitch) {
  std::vector<uint8_t> rgb(size_t(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + y * pitch;
    for (int x = 0; x < width; ++x) {
      uint8_t* out = &rgb[(size_t(y) * width + x) * 3];
      out[0] = row[x * 4 + 2];
      out[1] = row[x * 4 + 1];
      out[2] = row[x * 4 + 0];
    }
  }
  return rgb;
}

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as empty, just like one without content.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace tavok::movietest
