#pragma once
// RIFF/WAVE files holding uncompressed PCM: the data chunk is the output.
#include "sound/wave_reader.h"

namespace tavok {

class CPlainWavFileReader final : public CWaveReader {
 public:
  ~CPlainWavFileReader() override { Close(); }
  void Close() override;
  bool Open() override;
  bool Read(void* dst, uint32_t bytes, uint32_t* got) override;
  bool Seek(uint32_t frame) override;
  uint32_t Tell() const override;
  bool IsEnd() const override { return IsOpen() && remaining_ == 0; }
  uint32_t GetLength() const override;

 private:
  uint32_t dataOffset_ = 0;
  uint32_t dataSize_ = 0;
  uint32_t remaining_ = 0;
};

}  // namespace tavok
