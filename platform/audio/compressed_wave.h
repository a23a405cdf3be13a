#pragma once
// Conversion of compressed RIFF/WAVE data to 16-bit PCM, in the shape the
// wave reader expects of a system codec manager: suggest a PCM format for a
// source format, size a destination buffer for a source buffer, and convert
// a buffer of whole blocks (or, at the end, whatever is left). Built on
// libavcodec, loaded the first time a stream is asked about (all calls fail
// when it cannot be loaded); formats: IMA ADPCM, MS ADPCM, A-law, mu-law, GSM 6.10,
// MPEG layer 3 and 32-bit float.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/wave_format.h"

namespace tavok::audio {

class CompressedWaveStream {
 public:
  CompressedWaveStream();
  ~CompressedWaveStream();
  CompressedWaveStream(const CompressedWaveStream&) = delete;
  CompressedWaveStream& operator=(const CompressedWaveStream&) = delete;
  CompressedWaveStream(CompressedWaveStream&&) noexcept;
  CompressedWaveStream& operator=(CompressedWaveStream&&) noexcept;

  // The PCM format a source converts to: 16 bits at the source's rate and
  // channel count. False when the source format cannot be decoded.
  static bool SuggestPcm(const uint8_t* fmt, uint32_t fmtSize, WaveFormat& pcm);

  // fmt is the whole "fmt " chunk body (format record and its extra bytes).
  bool Open(const uint8_t* fmt, uint32_t fmtSize);
  void Close();
  bool IsOpen() const;

  // Largest number of PCM bytes that `sourceBytes` of input can produce.
  bool DestSizeForSource(uint32_t sourceBytes, uint32_t& destBytes) const;

  // Decodes from src into dst; src must be readable 64 bytes past srcLen
  // (the decoders read ahead in whole words). With wholeBlocks only complete source blocks
  // are used (the rest stays for the next call); without it the final partial
  // piece is decoded too and the decoder is drained. Returns false only when
  // the stream is not open. Output that did not fit is kept and comes first
  // on the next call (HasHeldOutput).
  bool Convert(const uint8_t* src, uint32_t srcLen, bool wholeBlocks, uint8_t* dst, uint32_t dstCap,
               uint32_t& consumed, uint32_t& produced);
  bool HasHeldOutput() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavok::audio
