#include "sound/plain_wav_reader.h"

#include "common/log.h"

namespace tavok {

void CPlainWavFileReader::Close() {
  if (loader_) loader_->Close();
  dataOffset_ = dataSize_ = remaining_ = 0;
}

bool CPlainWavFileReader::Open() {
  if (!loader_) return false;
  RiffHeader header;
  if (!ReadRiffHeader(*loader_, header)) return false;
  uint8_t raw[audio::kWaveFormatBytes] = {};
  if (loader_->Read(raw, sizeof raw) < 16) return false;
  // Of a 16-byte fmt chunk the last two bytes read here belong to the next
  // chunk; the extra size is never used for PCM.
  format_ = audio::WaveFormat::Parse(raw, sizeof raw);
  if (format_.formatTag != audio::kWaveFormatPcm) return false;
  if (format_.blockAlign == 0) {
    TV_DEBUG("sound", "wave: PCM with block alignment 0");
    return false;
  }
  if (!FindDataChunk(*loader_, header, dataOffset_, dataSize_)) return false;
  // A trailing piece shorter than a frame cannot be played: reading it would
  // put a part of a frame into the output and shift every frame after it.
  if (const uint32_t partial = dataSize_ % format_.blockAlign) {
    TV_DEBUG("sound", "wave: data chunk ends %u bytes into a %u-byte frame; those bytes are dropped", partial,
             format_.blockAlign);
    dataSize_ -= partial;
  }
  remaining_ = dataSize_;
  return loader_->Seek(int32_t(dataOffset_), 0) >= 0;
}

bool CPlainWavFileReader::Read(void* dst, uint32_t bytes, uint32_t* got) {
  if (!IsOpen()) return false;
  const uint32_t n = bytes < remaining_ ? bytes : remaining_;
  const uint32_t read = n ? loader_->Read(dst, n) : 0;
  remaining_ -= read;
  if (got) *got = read;
  return true;
}

bool CPlainWavFileReader::Seek(uint32_t frame) {
  if (!IsOpen()) return false;
  const uint64_t b = uint64_t(frame) * format_.blockAlign;
  if (b > dataSize_) return false;
  if (loader_->Seek(int32_t(dataOffset_ + b), 0) < 0) return false;
  remaining_ = dataSize_ - uint32_t(b);
  return true;
}

uint32_t CPlainWavFileReader::Tell() const {
  return format_.blockAlign ? (dataSize_ - remaining_) / format_.blockAlign : 0;
}

uint32_t CPlainWavFileReader::GetLength() const {
  return format_.blockAlign ? dataSize_ / format_.blockAlign : 0;
}

}  // namespace tavok
