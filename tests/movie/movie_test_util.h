#pragma once
// Movies for the tests, made at test time by the ffmpeg command-line
// encoder, and the same program's own decoding of them as the reference.
#include <cstdint>
#include <string>
#include <vector>

namespace tavok::movietest {

// One container and codec pair the player must take.
struct MovieKind {
  const char* ext;
  const char* video;  // ffmpeg encoder names
  const char* sound;
  const char* options;
};
extern const std::vector<MovieKind> kMovieKinds;

bool HaveFfmpeg();
bool HaveEncoder(const char* name);
// Why a kind cannot be made on this machine, or "" when it can.
std::string MissingEncoder(const MovieKind& kind);

// A test picture with a running frame counter whose colours turn half round
// the colour wheel each second, so that neighbouring frames differ clearly
// (`fps` frames a second), and a 440 Hz tone, `seconds` long, at width x height. "" or what failed.
std::string MakeMovie(const std::string& path, const MovieKind& kind, int width, int height, int fps,
                      double seconds);

// The frame ffmpeg decodes at `seconds` (the first at or after it) or, with
// index >= 0, its frame number `index`, as 24-bit RGB scaled to
// outWidth x outHeight (bilinear). Empty when ffmpeg fails.
std::vector<uint8_t> ReferenceFrame(const std::string& path, double seconds, int index, int outWidth,
                                    int outHeight);

// Peak signal-to-noise ratio in dB of two pictures of the same layout; 0
// when their sizes differ, 99 for identical ones.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

// BGRA rows (top first, `pitch` bytes apart) to packed RGB.
std::vector<uint8_t> BgraToRgb(const uint8_t* pixels, int width, int height, long pitch);

std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace tavok::movietest
