/*
 * Mixes the registered buffers into interleaved stereo floats and moves their play cursors on.
 * Real output enters through Mix, a null device through Advance or AdvanceToMillis; both paths end
 * in Run and AdvanceBuffer with the mutex held. AdvanceBuffer resamples by linear interpolation,
 * then fires the notifications its cursor passed, so signals also run under that mutex. The device
 * lists its buffers by raw pointer while the callers own them.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cstring>

#include "common/log.h"
#include "platform/audio/audio_levels.h"

namespace tavok::audio {
namespace {

// Left and right of one frame as floats in -1..1; mono feeds both sides and
// channels past the second are not heard.
struct FrameReader {
  const uint8_t* data;
  uint16_t blockAlign;
  uint16_t channels;
  uint16_t bits;

  float Sample(const uint8_t* p) const {
    switch (bits) {
      case 8: return (int(p[0]) - 128) * (1.0f / 128.0f);
      case 16: return int16_t(p[0] | (p[1] << 8)) * (1.0f / 32768.0f);
      // The three bytes go into the top of the word, so the sign comes along and the 32-bit scale
      // fits.
      case 24: return int32_t((uint32_t(p[0]) << 8) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 24)) *
                      (1.0f / 2147483648.0f);
      default: return int32_t(p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24)) *
                      (1.0f / 2147483648.0f);
    }
  }
  void Read(uint32_t frame, float& l, float& r) const {
    const uint8_t* p = data + size_t(frame) * blockAlign;
    l = Sample(p);
    r = channels > 1 ? Sample(p + bits / 8) : l;
  }
};

}  // namespace

AudioDevice::AudioDevice(uint32_t rate, bool null) : rate_(rate), null_(null) {}

// Buffers point back to the device and lock its mutex when destroyed, so they have to go first;
// survivors are only logged.
AudioDevice::~AudioDevice() {
  std::lock_guard lock(mutex_);
  if (!buffers_.empty())
    TV_ERROR("sound", "audio device closed with %zu buffers still alive", buffers_.size());
}

// A rate of 0 becomes the default, since AdvanceBuffer divides by the rate.
std::unique_ptr<AudioDevice> AudioDevice::OpenNull(uint32_t rate) {
  return std::unique_ptr<AudioDevice>(new AudioDevice(rate ? rate : kDefaultRate, true));
}

std::unique_ptr<AudioBuffer> AudioDevice::CreateBuffer(const WaveFormat& format, uint32_t bytes) {
  const uint16_t bits = format.bitsPerSample;
  // These limits are what the mixer relies on: at least one whole frame, a blockAlign that agrees
  // with the sample layout, and a size that fits 32 bits.
  if (format.formatTag != kWaveFormatPcm || format.channels < 1 || format.channels > 8 ||
      (bits != 8 && bits != 16 && bits != 24 && bits != 32) || format.blockAlign != format.channels * bits / 8 ||
      format.samplesPerSec < 1 || format.samplesPerSec > 384000 || bytes < format.blockAlign ||
      bytes % format.blockAlign != 0 || bytes > 64u * 1024 * 1024) {
    TV_DEBUG("sound", "audio device: refused a buffer (tag %u, %u ch, %u bits, %u Hz, %u bytes)",
             format.formatTag, format.channels, bits, format.samplesPerSec, bytes);
    return nullptr;
  }
  std::unique_ptr<AudioBuffer> buffer(new AudioBuffer(this, format, bytes));
  std::lock_guard lock(mutex_);
  buffers_.push_back(buffer.get());
  return buffer;
}

void AudioDevice::Advance(uint64_t frames) {
  if (!null_) return;
  std::lock_guard lock(mutex_);
  // Small steps keep the notifications of a long advance in cursor order.
  const uint64_t chunk = rate_ / 100;
  while (frames) {
    uint32_t n = uint32_t(std::min<uint64_t>(frames, chunk));
    if (nullOutput_) {
      nullMix_.assign(size_t(n) * 2, 0.0f);
      Run(nullMix_.data(), n);
      nullOutput_(nullMix_.data(), n);
    } else {
      // With no sink, cursors and notifications still move but no samples are computed.
      Run(nullptr, n);
    }
    frames -= n;
  }
}

void AudioDevice::SetNullOutput(std::function<void(const float*, uint32_t)> sink) {
  std::lock_guard lock(mutex_);
  nullOutput_ = std::move(sink);
}

void AudioDevice::AdvanceToMillis(uint64_t nowMs) {
  if (!null_) return;
  uint64_t frames;
  {
    std::lock_guard lock(mutex_);
    // A clock that steps back sets a new origin; the unsigned difference would otherwise be
    // enormous.
    if (!haveClock_ || nowMs < lastMs_) {
      haveClock_ = true;
      lastMs_ = nowMs;
      msRemainder_ = 0;
      return;
    }
    // The remainder carries fractions of a frame over: at 44100 Hz one millisecond gives 44 frames
    // and leaves 100, so ten such calls add up to 441 frames, not 440.
    uint64_t total = (nowMs - lastMs_) * rate_ + msRemainder_;
    frames = total / 1000;
    msRemainder_ = total % 1000;
    lastMs_ = nowMs;
  }
  // Called after the scope above has released the mutex, because Advance takes it again.
  Advance(frames);
}

void AudioDevice::Mix(float* out, uint32_t frames) {
  std::lock_guard lock(mutex_);
  Run(out, frames);
}

void AudioDevice::Run(float* out, uint32_t frames) {
  for (AudioBuffer* b : buffers_) AdvanceBuffer(*b, out, frames);
}

void AudioDevice::AdvanceBuffer(AudioBuffer& b, float* out, uint32_t frames) {
  if (!b.playing_ || b.frames_ == 0 || frames == 0) return;
  const uint32_t total = b.frames_;
  const uint64_t end = uint64_t(total) << 32;
  // Source frames per output frame in 32.32 fixed point: 22050 Hz on a 48000 Hz device steps by
  // 0.459375.
  const uint64_t step = (uint64_t(b.format_.samplesPerSec) << 32) / rate_;
  const uint64_t startFixed = b.position_;
  const uint64_t startFrame = startFixed >> 32;
  uint64_t pos = startFixed;
  uint64_t advanced = 0;  // fixed-point frames moved in this call
  bool reachedEnd = false;

  if (out) {
    const FrameReader reader{b.data_.data(), b.format_.blockAlign, b.format_.channels, b.format_.bitsPerSample};
    const StereoGain gain = PanToGains(b.volume_, b.pan_);
    for (uint32_t i = 0; i < frames; ++i) {
      const uint32_t idx = uint32_t(pos >> 32);
      // The neighbour to interpolate towards: past the last frame it is frame 0 in a loop, else
      // the last frame again.
      const uint32_t next = idx + 1 < total ? idx + 1 : (b.looping_ ? 0 : idx);
      const float frac = float(uint32_t(pos)) * (1.0f / 4294967296.0f);
      float l0, r0, l1, r1;
      reader.Read(idx, l0, r0);
      reader.Read(next, l1, r1);
      out[2 * i] += (l0 + (l1 - l0) * frac) * gain.left;
      out[2 * i + 1] += (r0 + (r1 - r0) * frac) * gain.right;
      pos += step;
      advanced += step;
      if (pos >= end) {
        if (!b.looping_) { reachedEnd = true; break; }
        pos -= end;
      }
    }
  } else {
    // Without output the whole stretch is moved in one sum, cut off at the end for a buffer that
    // does not loop.
    advanced = step * frames;
    if (!b.looping_ && pos + advanced >= end) {
      advanced = end - pos;
      reachedEnd = true;
    }
    pos = (pos + advanced) % end;
  }

  if (reachedEnd) {
    // A finished buffer is rewound, so the next Play starts from the beginning.
    b.playing_ = false;
    pos = 0;
  }
  b.position_ = pos;

  // Every frame in [startFrame, playedEnd) was played; a notification fires
  // when its frame is among them, in the order the cursor met them.
  const uint64_t playedEnd = (startFixed + advanced) >> 32;
  struct Due {
    uint64_t frame;
    const BufferNotification* n;
  };
  Due due[8];
  size_t count = 0;
  for (const auto& n : b.notifications_) {
    const uint64_t target = n.offset / b.format_.blockAlign;
    // The first time the cursor meets the target at or after startFrame. With total 100, start 90
    // and target 10 it is 110, so it fires if playedEnd is at least 111.
    const uint64_t first = startFrame + (target + total - startFrame % total) % total;
    if (first < playedEnd && count < 8) due[count++] = {first, &n};
  }
  for (size_t i = 1; i < count; ++i)  // insertion sort: there are one or two
    for (size_t j = i; j > 0 && due[j].frame < due[j - 1].frame; --j) std::swap(due[j], due[j - 1]);
  for (size_t i = 0; i < count; ++i) due[i].n->signal();
}

void ClipToS16(const float* in, int16_t* out, size_t samples) {
  for (size_t i = 0; i < samples; ++i) {
    float s = in[i] * 32768.0f;
    // Full scale 1.0 becomes 32768, one more than int16_t holds, so it is clamped to 32767 before
    // the cast, which truncates towards zero.
    s = std::clamp(s, -32768.0f, 32767.0f);
    out[i] = int16_t(s);
  }
}

}  // namespace tavok::audio
