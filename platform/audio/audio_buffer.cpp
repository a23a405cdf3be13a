/*
 * Lets callers control a buffer and fill it with PCM while the device's mixer moves the same
 * buffer on. Play state, cursor, levels and notifications are shared with the mixer and guarded by
 * the device's mutex; arguments are checked first, and a refused call changes nothing. That mutex
 * is not recursive, so a notification signal, which runs under it, must not call back into these
 * methods.
 */
#include "platform/audio/audio_device.h"

#include <algorithm>
#include <cstring>

#include "common/log.h"
#include "platform/audio/audio_levels.h"

namespace tavok::audio {

// Silence is 0x80 in unsigned 8-bit PCM and 0 in the signed wider formats. CreateBuffer has
// already ruled out a zero blockAlign.
AudioBuffer::AudioBuffer(AudioDevice* device, const WaveFormat& format, uint32_t bytes)
    : device_(device), format_(format), data_(bytes, format.bitsPerSample == 8 ? 0x80 : 0),
      frames_(bytes / format.blockAlign) {}

// Leaves the mixer's list under the lock, so no mix is using the buffer as it goes. The device
// must still be alive here.
AudioBuffer::~AudioBuffer() {
  std::lock_guard lock(device_->mutex_);
  auto& list = device_->buffers_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// The cursor is left alone, so playing resumes where Stop left it.
bool AudioBuffer::Play(bool looping) {
  std::lock_guard lock(device_->mutex_);
  playing_ = true;
  looping_ = looping;
  return true;
}

bool AudioBuffer::Stop() {
  std::lock_guard lock(device_->mutex_);
  playing_ = false;
  return true;
}

bool AudioBuffer::IsPlaying() const {
  std::lock_guard lock(device_->mutex_);
  return playing_;
}

uint32_t AudioBuffer::GetCurrentPosition() const {
  std::lock_guard lock(device_->mutex_);
  return uint32_t(position_ >> 32) * format_.blockAlign;
}

bool AudioBuffer::SetCurrentPosition(uint32_t byteOffset) {
  if (byteOffset >= Size()) return false;
  std::lock_guard lock(device_->mutex_);
  // Rounds down to a whole frame and clears the fraction: byte 10 with a blockAlign of 4 becomes
  // frame 2, byte 8.
  position_ = uint64_t(byteOffset / format_.blockAlign) << 32;
  return true;
}

bool AudioBuffer::SetVolume(int32_t hundredthsDb) {
  if (hundredthsDb < kVolumeMin || hundredthsDb > kVolumeMax) return false;
  std::lock_guard lock(device_->mutex_);
  volume_ = hundredthsDb;
  return true;
}

int32_t AudioBuffer::GetVolume() const {
  std::lock_guard lock(device_->mutex_);
  return volume_;
}

bool AudioBuffer::SetPan(int32_t pan) {
  if (pan < kPanLeft || pan > kPanRight) return false;
  std::lock_guard lock(device_->mutex_);
  pan_ = pan;
  return true;
}

int32_t AudioBuffer::GetPan() const {
  std::lock_guard lock(device_->mutex_);
  return pan_;
}

bool AudioBuffer::SetNotificationPositions(std::vector<BufferNotification> positions) {
  // Matches the eight Due entries in AudioDevice::AdvanceBuffer.
  if (positions.size() > 8) return false;
  for (const auto& n : positions)
    if (n.offset >= Size() || !n.signal) return false;
  std::lock_guard lock(device_->mutex_);
  if (playing_) return false;
  notifications_ = std::move(positions);
  return true;
}

bool AudioBuffer::Lock(uint32_t offset, uint32_t bytes, Region& region) {
  region = {};
  if (offset >= Size() || bytes == 0 || bytes > Size()) return false;
  region.part1 = data_.data() + offset;
  // With a size of 1000, offset 900 and 300 bytes give 100 bytes here and 200 from the start of
  // the buffer.
  region.bytes1 = std::min(bytes, Size() - offset);
  if (region.bytes1 < bytes) {
    region.part2 = data_.data();
    region.bytes2 = bytes - region.bytes1;
  }
  return true;
}

bool AudioBuffer::Unlock(const Region& region) {
  const uint8_t* begin = data_.data();
  const uint8_t* end = begin + data_.size();
  if (region.part1 && (region.part1 < begin || region.part1 + region.bytes1 > end)) return false;
  if (region.part2 && region.part2 != begin) return false;
  // Publishes the written bytes to the mixing thread, which reads the
  // buffer only under the device lock.
  std::lock_guard lock(device_->mutex_);
  return true;
}

}  // namespace tavok::audio
