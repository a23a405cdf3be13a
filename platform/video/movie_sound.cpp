/*
 * Maps movie frames, counted without wrapping from the start, onto a looping device buffer whose
 * cursor only gives a place in the ring. Write asks Played for the cursor's absolute frame, then
 * lets CopyRing store what fits in the window ahead of it. Played also advances the counters and
 * has ClearRing silence what has been heard. No lock guards these counters, so calls must not
 * overlap.
 */
#include "platform/video/movie_sound.h"

#include <algorithm>
#include <cstring>

namespace tavok::video {
namespace {
constexpr uint32_t kRingSeconds = 3;
// The mixer interpolates around its cursor: keep clear of it on both sides.
constexpr uint64_t kGuardFrames = 256;
}  // namespace

std::unique_ptr<MovieSound> MovieSound::Create(audio::AudioDevice& device, uint32_t rate, uint16_t channels) {
  // The limits also keep the sizes below within 32 bits: 384000 Hz in stereo needs 1152000 frames,
  // or 4608000 bytes.
  if (rate == 0 || rate > 384000 || channels == 0 || channels > 2) return nullptr;
  audio::WaveFormat f;
  f.formatTag = audio::kWaveFormatPcm;
  f.channels = channels;
  f.samplesPerSec = rate;
  f.bitsPerSample = 16;
  f.blockAlign = uint16_t(2 * channels);
  f.avgBytesPerSec = rate * f.blockAlign;
  const uint32_t frames = rate * kRingSeconds;
  auto buffer = device.CreateBuffer(f, frames * f.blockAlign);
  if (!buffer) return nullptr;
  buffer->SetVolume(0);
  return std::unique_ptr<MovieSound>(new MovieSound(std::move(buffer), rate, channels, frames));
}

MovieSound::MovieSound(std::unique_ptr<audio::AudioBuffer> buffer, uint32_t rate, uint16_t channels, uint32_t frames)
    : buffer_(std::move(buffer)), rate_(rate), channels_(channels), ringFrames_(frames) {}

MovieSound::~MovieSound() { buffer_->Stop(); }

void MovieSound::Start() { buffer_->Play(true); }

uint64_t MovieSound::Played(uint64_t expected) {
  const uint32_t cursor = buffer_->GetCurrentPosition() / (2u * channels_);
  // Adding the ring size before the modulo handles a wrapped cursor: in a ring of 144000, going
  // from 143000 to 1000 counts as 2000 frames.
  played_ += (cursor + ringFrames_ - lastCursor_) % ringFrames_;
  lastCursor_ = cursor;
  const uint64_t half = ringFrames_ / 2;
  if (played_ + half < expected || played_ > expected + half) {
    // Whole laps went by unseen: take the lap whose cursor lies nearest
    // `expected`, and silence the stale ring around it.
    const uint64_t base = expected + half >= cursor ? (expected + half - cursor) / ringFrames_ * ringFrames_ : 0;
    // With a ring of 144000, `expected` 500000 and cursor 10000, base is 432000 and the result
    // 442000; one lap more would be 86000 off instead of 58000.
    played_ = base + cursor;
    ClearRing(played_ + kGuardFrames, played_ + ringFrames_ - kGuardFrames);
    cleared_ = played_ > kGuardFrames ? played_ - kGuardFrames : 0;
    return played_;
  }
  if (played_ > kGuardFrames) {
    const uint64_t behind = played_ - kGuardFrames;
    if (behind > cleared_) ClearRing(cleared_, behind);
    cleared_ = std::max(cleared_, behind);
  }
  return played_;
}

void MovieSound::ClearRing(uint64_t from, uint64_t to) {
  // Longer spans shrink to their last ring's worth, since one lap already covers each ring frame.
  from = std::max(from, to > ringFrames_ ? to - ringFrames_ : 0);
  const uint32_t bytesPerFrame = 2u * channels_;
  audio::AudioBuffer::Region r;
  if (to <= from || !buffer_->Lock(uint32_t(from % ringFrames_) * bytesPerFrame, uint32_t(to - from) * bytesPerFrame, r))
    return;
  std::memset(r.part1, 0, r.bytes1);
  // A second part exists when the locked span runs over the end of the buffer and goes on at its
  // start.
  if (r.part2) std::memset(r.part2, 0, r.bytes2);
  buffer_->Unlock(r);
}

void MovieSound::CopyRing(uint64_t at, const int16_t* pcm, size_t frames) {
  const uint32_t bytesPerFrame = 2u * channels_;
  audio::AudioBuffer::Region r;
  if (!frames || !buffer_->Lock(uint32_t(at % ringFrames_) * bytesPerFrame, uint32_t(frames) * bytesPerFrame, r))
    return;
  const auto* src = reinterpret_cast<const uint8_t*>(pcm);
  std::memcpy(r.part1, src, r.bytes1);
  if (r.part2) std::memcpy(r.part2, src + r.bytes1, r.bytes2);
  buffer_->Unlock(r);
}

size_t MovieSound::Write(uint64_t firstFrame, const int16_t* pcm, size_t frames, uint64_t expected) {
  // This must come before the copy, because Played may clear nearly the whole ring and would wipe
  // fresh samples.
  const uint64_t now = Played(expected);
  const uint64_t earliest = now + kGuardFrames;            // the cursor is about to play what lies before
  const uint64_t latest = now + ringFrames_ - kGuardFrames;  // beyond: the ring would overwrite unplayed sound
  size_t done = 0;
  // With now at 1000, earliest is 1256: a chunk of 480 frames starting at 1200 loses its first 56,
  // and the other 424 are copied if they fit.
  if (firstFrame < earliest) done = size_t(std::min<uint64_t>(frames, earliest - firstFrame));  // too late
  const uint64_t at = firstFrame + done;
  if (at >= latest) return done;
  const size_t fit = size_t(std::min<uint64_t>(frames - done, latest - at));
  CopyRing(at, pcm + done * channels_, fit);
  return done + fit;
}

}  // namespace tavok::video
