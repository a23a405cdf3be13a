#pragma once
// Readers turn one sound file held in memory into 16-bit (or the file's own
// integer) PCM, described by a wave format record. Positions and lengths are
// in sample frames.
#include <cstdint>
#include <memory>

#include "platform/audio/wave_format.h"
#include "sound/loader.h"

namespace tavok {

class CWaveReader {
 public:
  virtual ~CWaveReader() = default;
  virtual void Close() = 0;
  virtual void SetLoader(ILoader* loader) { loader_.reset(loader); }
  virtual bool Open() = 0;
  virtual bool IsOpen() const { return loader_ && loader_->IsOpen(); }
  // False only when not open; fewer bytes than asked mean the data ended.
  virtual bool Read(void* dst, uint32_t bytes, uint32_t* got) = 0;
  virtual bool Seek(uint32_t frame) = 0;
  virtual uint32_t Tell() const = 0;
  virtual bool IsEnd() const = 0;
  virtual uint32_t GetLength() const = 0;
  virtual int32_t GetLoopStart() const { return loopStartFrame; }
  virtual uint32_t GetEndFrame() const { return GetLength(); }
  virtual int32_t GetLoopCount() const { return loopCount; }
  // Longer than three seconds at 44100 Hz.
  virtual bool IsLong() const { return GetLength() > 132300; }

  const audio::WaveFormat& Format() const { return format_; }

  int32_t loopCount = 0;       // further passes after the first, -1 for ever
  int32_t loopStartFrame = 0;  // where each further pass begins

 protected:
  std::unique_ptr<ILoader> loader_;
  audio::WaveFormat format_;
};

// The RIFF/WAVE layout both wave readers walk.
struct RiffHeader {
  uint32_t riffSize = 0;
  uint32_t fmtSize = 0;
};
inline constexpr uint32_t kRiffHeaderBytes = 20;  // RIFF, size, WAVE, "fmt ", size

// Reads the 20-byte header at the loader's start; false unless the tags match.
bool ReadRiffHeader(ILoader& loader, RiffHeader& header);
// Finds the "data" chunk after the fmt chunk, skipping other chunks (with
// their pad byte when odd-sized).
bool FindDataChunk(ILoader& loader, const RiffHeader& header, uint32_t& dataOffset, uint32_t& dataSize);

}  // namespace tavok
