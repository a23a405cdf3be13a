#pragma once
// Stretches a movie frame (24-bit RGB, top row first, 3 bytes a pixel, rows
// packed) over a 32-bit picture of another size (B, G, R, opaque alpha in
// memory order, rows `pitch` bytes apart; a negative pitch runs bottom-up),
// with bilinear filtering. Keeps its scaler between calls of the same sizes.
// The scaler reads up to 64 bytes past the end of the last row: the frames
// MoviePlayer::CopyLatestFrame hands out carry that slack.
//
// With more than one thread libswscale cuts the picture into bands of rows
// and scales them on its own worker threads while Stretch waits; every row
// is computed the same way as on one thread, so the pixels do not change.
#include <cstdint>

struct AVFrame;
struct SwsContext;

namespace tavok::video {

class FrameStretcher {
 public:
  // `threads` 1 scales on the calling thread only; 0 takes
  // DefaultStretchThreads().
  explicit FrameStretcher(int threads = 0);
  ~FrameStretcher();
  FrameStretcher(const FrameStretcher&) = delete;
  FrameStretcher& operator=(const FrameStretcher&) = delete;

  // False when the libraries are missing or a size is not positive.
  bool Stretch(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* dest, int32_t pitch, int32_t destWidth,
               int32_t destHeight);

  int Threads() const { return threads_; }

 private:
  bool StretchOnOneThread(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* dest, int32_t pitch,
                          int32_t destWidth, int32_t destHeight);
  bool StretchInBands(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* dest, int32_t pitch,
                      int32_t destWidth, int32_t destHeight);
  bool Prepare(int32_t width, int32_t height, int32_t destWidth, int32_t destHeight);
  void Release();

  int threads_;
  SwsContext* scaler_ = nullptr;
  AVFrame* source_ = nullptr;
  AVFrame* target_ = nullptr;
  int32_t sizes_[4] = {};  // width, height, destWidth, destHeight the scaler was made for
};

// The stretch threads a movie uses: TAVOK_MOVIE_THREADS when set (1 brings
// back the single-threaded stretch), else the processors, at most 4.
int DefaultStretchThreads();

}  // namespace tavok::video
