#pragma once
// Helpers of the sound tests: temporary folders, outside decoders run as
// commands, synthetic wave files and whole-file decoding through a reader.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/wave_reader.h"

namespace tavok::soundtest {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

 private:
  std::filesystem::path dir_;
};

bool HaveTool(const char* name);
// Runs a shell command quietly; true when it exits with status 0.
bool RunQuiet(const std::string& command);
std::string Quote(const std::string& text);

std::vector<uint8_t> ReadBytes(const std::string& path);
std::vector<int16_t> ReadS16(const std::string& path);

// All the PCM a reader yields, read in pieces of `chunk` bytes.
std::vector<uint8_t> DecodeAll(CWaveReader& reader, uint32_t chunk = 8192);
std::vector<int16_t> AsS16(const std::vector<uint8_t>& bytes);

// Largest absolute difference of two sample runs over their common length.
int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b);

// A RIFF/WAVE file: `fmt` is the fmt chunk body; `extraChunks` go between
// the fmt chunk and the data chunk as they are.
std::vector<uint8_t> MakeWave(const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& data,
                              const std::vector<uint8_t>& extraChunks = {});
std::vector<uint8_t> PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits);
// A 16-bit PCM wave of `frames` frames whose samples count up from `first`.
std::vector<uint8_t> MakeRampWave(uint16_t channels, uint32_t rate, uint32_t frames, int16_t first = 1);

}  // namespace tavok::soundtest
