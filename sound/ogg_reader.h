#pragma once
// Ogg Vorbis through libvorbisfile, read from the loader by callbacks;
// always 16-bit signed little-endian output.
#include <vorbis/vorbisfile.h>

#include "sound/wave_reader.h"

namespace tavok {

class COggFileReader final : public CWaveReader {
 public:
  COggFileReader();
  ~COggFileReader() override;
  void Close() override;
  bool Open() override;
  bool Read(void* dst, uint32_t bytes, uint32_t* got) override;
  bool Seek(uint32_t frame) override;
  uint32_t Tell() const override;
  bool IsEnd() const override { return ended_; }
  uint32_t GetLength() const override { return lengthFrames_; }

 private:
  OggVorbis_File file_;
  bool fileOpen_ = false;
  uint32_t lengthFrames_ = 0;
  bool ended_ = false;
};

}  // namespace tavok
