/*
 * Writes float stereo as a 16-bit WAVE file while its length is still unknown. Open puts down a
 * header with a zero data size, Write converts and appends frames and counts them in frames_, and
 * Close goes back to the start to rewrite the header from that count.
 */
#include "platform/audio/pcm_wave_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/bytes.h"
#include "common/log.h"

namespace tavok::audio {
namespace {

constexpr uint32_t kHeaderBytes = 44;
constexpr uint16_t kChannels = 2, kBits = 16;

void Header(uint8_t* h, uint32_t rate, uint32_t dataBytes) {
  std::memcpy(h, "RIFF", 4);
  // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36 bytes of header, plus
  // the data.
  StoreU32(h + 4, 36 + dataBytes);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  StoreU32(h + 16, 16);
  StoreU16(h + 20, 1);  // PCM
  StoreU16(h + 22, kChannels);
  StoreU32(h + 24, rate);
  StoreU32(h + 28, rate * kChannels * kBits / 8);
  StoreU16(h + 32, kChannels * kBits / 8);
  StoreU16(h + 34, kBits);
  std::memcpy(h + 36, "data", 4);
  StoreU32(h + 40, dataBytes);
}

}  // namespace

PcmWaveFile::~PcmWaveFile() { Close(); }

bool PcmWaveFile::Open(const std::string& path, uint32_t rate, std::string* why) {
  Close();
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    if (why) *why = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  rate_ = rate;
  frames_ = 0;
  uint8_t h[kHeaderBytes];
  Header(h, rate_, 0);
  std::fwrite(h, 1, sizeof h, file_);
  return true;
}

void PcmWaveFile::Write(const float* stereo, uint32_t frames) {
  if (!file_ || frames == 0) return;
  std::vector<uint8_t> bytes(size_t(frames) * kChannels * 2);
  for (size_t i = 0; i < size_t(frames) * kChannels; ++i) {
    const float s = std::clamp(stereo[i], -1.0f, 1.0f);
    // Scaling by 32767 maps 1.0 to 32767 and -1.0 to -32767, both within int16_t.
    StoreU16(&bytes[i * 2], uint16_t(int16_t(std::lround(s * 32767.0f))));
  }
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
    TV_WARN("sound", "sound output file: write failed after %llu frames; the rest is dropped",
            static_cast<unsigned long long>(frames_));
    std::fclose(file_);
    file_ = nullptr;
    return;
  }
  frames_ += frames;
}

void PcmWaveFile::Close() {
  if (!file_) return;
  // A RIFF size is 32 bits: a longer run keeps its sound but says less.
  const uint64_t data = std::min<uint64_t>(frames_ * kChannels * 2, 0xFFFFFFFFu - 36);
  uint8_t h[kHeaderBytes];
  Header(h, rate_, uint32_t(data));
  // The header may only go over the old one: after a failed seek it would land behind the samples,
  // so it is skipped.
  if (std::fseek(file_, 0, SEEK_SET) == 0) std::fwrite(h, 1, sizeof h, file_);
  std::fclose(file_);
  file_ = nullptr;
}

}  // namespace tavok::audio
