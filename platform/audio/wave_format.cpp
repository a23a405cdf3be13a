/*
 * Converts the wave format record between its little-endian bytes and plain fields, Parse reading
 * and Store writing the same offsets.
 */
#include "platform/audio/wave_format.h"

#include <cstring>

#include "common/bytes.h"

namespace tavok::audio {

WaveFormat WaveFormat::Parse(const uint8_t* bytes, uint32_t size) {
  uint8_t raw[kWaveFormatBytes] = {};
  // The zeroed copy allows a short record: with a 16-byte chunk body, raw + 16 stays zero and
  // extraSize reads as 0.
  std::memcpy(raw, bytes, size < kWaveFormatBytes ? size : kWaveFormatBytes);
  WaveFormat f;
  f.formatTag = LoadU16(raw + 0);
  f.channels = LoadU16(raw + 2);
  f.samplesPerSec = LoadU32(raw + 4);
  f.avgBytesPerSec = LoadU32(raw + 8);
  f.blockAlign = LoadU16(raw + 12);
  f.bitsPerSample = LoadU16(raw + 14);
  f.extraSize = LoadU16(raw + 16);
  return f;
}

void WaveFormat::Store(uint8_t out[kWaveFormatBytes]) const {
  StoreU16(out + 0, formatTag);
  StoreU16(out + 2, channels);
  StoreU32(out + 4, samplesPerSec);
  StoreU32(out + 8, avgBytesPerSec);
  StoreU16(out + 12, blockAlign);
  StoreU16(out + 14, bitsPerSample);
  StoreU16(out + 16, extraSize);
}

}  // namespace tavok::audio
