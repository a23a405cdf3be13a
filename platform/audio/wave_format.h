#pragma once
// The 18-byte wave format record of RIFF files (tag, channels, rate, average
// bytes per second, block alignment, bits per sample, extra size), kept as
// plain fields and converted to and from its little-endian layout explicitly.
#include <cstdint>

namespace tavok::audio {

inline constexpr uint16_t kWaveFormatPcm = 1;
inline constexpr uint32_t kWaveFormatBytes = 18;

struct WaveFormat {
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSec = 0;
  uint32_t avgBytesPerSec = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
  uint16_t extraSize = 0;

  // Reads the first min(size, 18) bytes; missing bytes count as zero.
  static WaveFormat Parse(const uint8_t* bytes, uint32_t size);
  void Store(uint8_t out[kWaveFormatBytes]) const;
  bool IsPcm16() const { return formatTag == kWaveFormatPcm && bitsPerSample == 16; }
};

}  // namespace tavok::audio
