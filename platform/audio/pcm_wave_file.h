#pragma once
// A 16-bit stereo PCM WAVE file written as the sound is made: the mix of a
// null device, so that a run without a sound card can still be listened to
// and checked. The header's sizes are filled in when the file is closed.
#include <cstdint>
#include <cstdio>
#include <string>

namespace tavok::audio {

class PcmWaveFile {
 public:
  PcmWaveFile() = default;
  ~PcmWaveFile();
  PcmWaveFile(const PcmWaveFile&) = delete;
  PcmWaveFile& operator=(const PcmWaveFile&) = delete;

  // Creates (or empties) the file; false with the system's reason in *why.
  bool Open(const std::string& path, uint32_t rate, std::string* why);
  // Appends interleaved stereo floats, clipped to -1..1.
  void Write(const float* stereo, uint32_t frames);
  // Fills in the sizes and closes the file; also done by the destructor.
  void Close();
  uint64_t FramesWritten() const { return frames_; }

 private:
  std::FILE* file_ = nullptr;
  uint32_t rate_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace tavok::audio
