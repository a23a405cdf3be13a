#pragma once
// RIFF/WAVE files holding compressed data, converted to 16-bit PCM at the
// source's rate and channel count through the platform's codec stream.
#include <vector>

#include "platform/audio/compressed_wave.h"
#include "sound/wave_reader.h"

namespace tavok {

class CAcmWavFileReader final : public CWaveReader {
 public:
  ~CAcmWavFileReader() override { Close(); }
  void Close() override;
  bool Open() override;
  bool Read(void* dst, uint32_t bytes, uint32_t* got) override;
  bool Seek(uint32_t frame) override;
  uint32_t Tell() const override;
  bool IsEnd() const override { return ended_; }
  uint32_t GetLength() const override { return lengthFrames_; }

  uint32_t SourceBufferSize() const { return sourceBufferSize_; }
  uint32_t DestBufferSize() const { return destBufferSize_; }

 private:
  void Convert();
  static bool DecoderKeepsState(uint16_t formatTag);
  void DiscardHeldOutput();  // decoded output of the old position, after a seek
  const audio::WaveFormat SourceFormat() const;

  uint32_t dataOffset_ = 0;
  uint32_t dataSize_ = 0;
  uint32_t sourceRemaining_ = 0;
  uint32_t lengthFrames_ = 0;
  uint32_t decodedBytes_ = 0;
  bool ended_ = false;
  bool streamOpen_ = false;
  audio::CompressedWaveStream stream_;
  std::vector<uint8_t> sourceFormat_;  // the whole fmt chunk body
  std::vector<uint8_t> sourceBuffer_;
  std::vector<uint8_t> destBuffer_;
  uint32_t sourceBufferSize_ = 0;
  uint32_t sourcePending_ = 0;
  uint32_t destBufferSize_ = 0;
  uint32_t destPosition_ = 0;
  uint32_t destAvailable_ = 0;
};

}  // namespace tavok
