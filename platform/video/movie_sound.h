#pragma once
// A movie's sound on the process's mixer: one looping ring buffer at full
// level (the engine's volume settings never apply to a movie), filled from
// decoded 16-bit PCM by the thread that drives the movie. Sample n of the
// movie goes to ring frame n mod size, so sound and picture share the movie's
// own time line; regions behind the play cursor are cleared as it passes, so
// a stalled decoder or the end of the sound plays silence, not the ring again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio/audio_device.h"

namespace tavok::video {

class MovieSound {
 public:
  // Null when the device refuses the format.
  static std::unique_ptr<MovieSound> Create(audio::AudioDevice& device, uint32_t rate, uint16_t channels);
  ~MovieSound();
  MovieSound(const MovieSound&) = delete;
  MovieSound& operator=(const MovieSound&) = delete;

  void Start();
  // Copies frames firstFrame.. of interleaved `pcm` that fit before the ring
  // would overtake the play cursor; frames the cursor has already passed are
  // dropped. Returns how many frames from the start of `pcm` are done with
  // (copied or dropped); the rest must be offered again later. `expected`
  // is where the movie's clock says the cursor should be (see Played).
  size_t Write(uint64_t firstFrame, const int16_t* pcm, size_t frames, uint64_t expected);
  // Frames played since Start. The buffer's cursor only tells the place in
  // the ring, so laps are counted between calls; when the count strays from
  // `expected` (the movie's time in frames) by more than half a ring, as
  // after a long pause between calls, the lap nearest to `expected` is taken.
  uint64_t Played(uint64_t expected);

  uint32_t Rate() const { return rate_; }
  uint16_t Channels() const { return channels_; }

 private:
  MovieSound(std::unique_ptr<audio::AudioBuffer> buffer, uint32_t rate, uint16_t channels, uint32_t frames);
  void ClearRing(uint64_t from, uint64_t to);
  void CopyRing(uint64_t at, const int16_t* pcm, size_t frames);

  std::unique_ptr<audio::AudioBuffer> buffer_;
  uint32_t rate_;
  uint16_t channels_;
  uint32_t ringFrames_;
  uint32_t lastCursor_ = 0;  // ring frame of the last reading
  uint64_t played_ = 0;      // absolute frame of the play cursor
  uint64_t cleared_ = 0;     // ring cleared behind the cursor up to here
};

}  // namespace tavok::video
