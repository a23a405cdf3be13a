#pragma once
// A sound output device: a software mixer over secondary buffers in the
// manner of a DirectSound device. Each buffer holds PCM in its own format,
// plays in a loop with a play cursor, signals notification positions as the
// cursor reaches them, and carries a volume (hundredths of a decibel) and a
// pan. The mixer resamples every playing buffer to the device rate, sums in
// floating point and clips once. The output goes to a real device (the
// window backend's SDL2 audio, platform/sdl/sdl_audio_device.h), or nowhere:
// the null device consumes the buffers only when its owner advances it, in
// step with the engine's clock, so cursors and notifications behave exactly
// as with a sound card.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/wave_format.h"

namespace tavok::audio {

class AudioDevice;

// A position in a buffer and what to do when the play cursor reaches it. The
// signal runs on the mixing thread (or the thread advancing a null device)
// with the device locked: it must only wake someone up.
struct BufferNotification {
  uint32_t offset = 0;
  std::function<void()> signal;
};

class AudioBuffer {
 public:
  ~AudioBuffer();
  AudioBuffer(const AudioBuffer&) = delete;
  AudioBuffer& operator=(const AudioBuffer&) = delete;

  const WaveFormat& Format() const { return format_; }
  uint32_t Size() const { return uint32_t(data_.size()); }

  bool Play(bool looping);
  bool Stop();
  bool IsPlaying() const;
  // The play cursor in bytes (a multiple of the block alignment).
  uint32_t GetCurrentPosition() const;
  bool SetCurrentPosition(uint32_t byteOffset);
  bool SetVolume(int32_t hundredthsDb);  // -10000..0
  int32_t GetVolume() const;
  bool SetPan(int32_t pan);  // -10000..10000
  int32_t GetPan() const;
  // Replaces the notification positions; false while playing or for an offset
  // outside the buffer.
  bool SetNotificationPositions(std::vector<BufferNotification> positions);

  // Write access to a region, split in two where it wraps past the end.
  struct Region {
    uint8_t* part1 = nullptr;
    uint32_t bytes1 = 0;
    uint8_t* part2 = nullptr;
    uint32_t bytes2 = 0;
  };
  bool Lock(uint32_t offset, uint32_t bytes, Region& region);
  bool Unlock(const Region& region);

 private:
  friend class AudioDevice;
  AudioBuffer(AudioDevice* device, const WaveFormat& format, uint32_t bytes);

  AudioDevice* device_;
  WaveFormat format_;
  std::vector<uint8_t> data_;
  uint32_t frames_;
  // Guarded by the device's lock:
  bool playing_ = false;
  bool looping_ = false;
  uint64_t position_ = 0;  // 32.32 fixed-point frame within the buffer
  int32_t volume_ = 0;
  int32_t pan_ = 0;
  std::vector<BufferNotification> notifications_;
};

class AudioDevice {
 public:
  static constexpr uint32_t kDefaultRate = 48000;

  // A device that plays nothing and moves only when advanced.
  static std::unique_ptr<AudioDevice> OpenNull(uint32_t rate = kDefaultRate);

  virtual ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // A buffer of `bytes` bytes (whole frames of `format`, 8, 16, 24 or 32-bit
  // integer PCM, 1..8 channels); null for anything else.
  std::unique_ptr<AudioBuffer> CreateBuffer(const WaveFormat& format, uint32_t bytes);

  uint32_t Rate() const { return rate_; }
  bool IsNull() const { return null_; }

  // Null device: play `frames` device frames (or up to a clock reading in
  // milliseconds, the first call only setting the origin). No effect on a
  // device that has real output.
  void Advance(uint64_t frames);
  void AdvanceToMillis(uint64_t nowMs);
  // Null device: what it plays goes to `sink` (interleaved stereo floats,
  // called on the advancing thread with the device locked) instead of nowhere.
  // An empty function drops the sound again.
  void SetNullOutput(std::function<void(const float* stereo, uint32_t frames)> sink);

  // Mixes `frames` stereo frames into `out` (interleaved floats, added to
  // what is there) and moves every playing buffer on. The real output calls it
  // from its audio thread; benchmarks call it directly.
  void Mix(float* out, uint32_t frames);

 protected:
  AudioDevice(uint32_t rate, bool null);
  void SetRate(uint32_t rate) { rate_ = rate; }
  std::mutex& Lock() const { return mutex_; }

 private:
  friend class AudioBuffer;
  void Run(float* out, uint32_t frames);  // with the lock held; out may be null
  void AdvanceBuffer(AudioBuffer& b, float* out, uint32_t frames);

  uint32_t rate_;
  bool null_;
  mutable std::mutex mutex_;
  std::vector<AudioBuffer*> buffers_;
  bool haveClock_ = false;
  uint64_t lastMs_ = 0;
  uint64_t msRemainder_ = 0;  // frames x 1000 not yet played
  std::function<void(const float*, uint32_t)> nullOutput_;
  std::vector<float> nullMix_;
};

// Converts mixed floats to 16-bit samples, clipping at full scale.
void ClipToS16(const float* in, int16_t* out, size_t samples);

}  // namespace tavok::audio
