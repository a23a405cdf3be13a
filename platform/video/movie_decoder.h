#pragma once
// A movie file decoded on a thread of its own. The thread demuxes and
// decodes, converts each picture to 24-bit RGB of the movie's size (or, with
// a show size, stretches it further to the 32-bit picture the caller shows)
// and queues it, a few frames ahead of their time. The caller's Advance hands
// over, in the file's order, every queued frame and sound chunk whose time
// has come: the latest frame is kept, earlier ones are dropped. So the
// caller only copies a finished picture. The sound goes to the process's
// mixer at full level (MovieSound).
//
// Time runs on the wall clock from Open, or, with `callerClock`, only as the
// caller says (Advance): Advance(t) then returns once every frame due by t
// has been handed over, so a run under the engine's virtual clock shows the
// same frames every time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/video/movie_input.h"

namespace tavok::video {

struct MovieOptions {
  audio::AudioDevice* sound = nullptr;  // none: the movie plays silent
  bool callerClock = false;
  // Nonzero: frames are handed over stretched to this size as 32-bit
  // pixels (B, G, R, 255), made on the decoder's side (ShowLatestFrame);
  // zero: as 24-bit RGB of the movie's size (CopyLatestFrame).
  int32_t showWidth = 0, showHeight = 0;
};

class MoviePlayer {
 public:
  // Opens the container, finds its video (and sound) and starts decoding.
  // Null when the file cannot be played, with the reason in `why`.
  static std::unique_ptr<MoviePlayer> Open(std::unique_ptr<MovieInput> input, const MovieOptions& options,
                                           std::string& why);
  ~MoviePlayer();  // stops the thread and the sound
  // Takes the movie's sound off the device at once, so the rest of the
  // player (its threads and frame buffers) may go later on another thread
  // without the device hearing when.
  void StopSound();
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

  int32_t Width() const;
  int32_t Height() const;

  // The caller's time in ms since the movie started (only used with
  // callerClock); also feeds decoded sound to the mixer, so call it often
  // (every frame) in either mode.
  void Advance(uint32_t ms);

  // Current and stop positions in ms; equal once the movie has ended (all of
  // it decoded and its time run out). Before the end is known, stop is the
  // container's duration, or just past current.
  void GetPositions(int64_t& current, int64_t& stop) const;

  // Number of frames handed over so far; a change means a repaint is due.
  uint64_t FrameSerial() const;
  // Copies the latest frame (Width() * 3 bytes a row, top row first) into
  // `rgb`, followed by a few spare bytes so FrameStretcher may read past the
  // last row; false before the first and with a show size. `timeMs`
  // receives the frame's time.
  bool CopyLatestFrame(std::vector<uint8_t>& rgb, int64_t* timeMs) const;
  // With a show size: copies the latest stretched frame into `width` x
  // `height` 32-bit pixels at `dest`, rows `pitch` bytes apart (negative:
  // bottom-up); only each row's pixels are written. False before the first
  // frame, without a show size, or when the size is not the show size.
  bool ShowLatestFrame(uint8_t* dest, int32_t pitch, int32_t width, int32_t height, int64_t* timeMs) const;

  struct Impl;

 private:
  explicit MoviePlayer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace tavok::video
