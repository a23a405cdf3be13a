#pragma once
// Stretches a movie frame (24-bit RGB, top row first, 3 bytes a pixel, rows
// packed) over a 32-bit picture of another size (B, G, R, opaque alpha in
// memory order, rows `pitch` bytes apart; a negative pitch runs bottom-up),
// with bilinear filtering. Keeps its scaler between calls of the same sizes.
// The scaler reads up to 64 bytes past the end of the last row: the frames
// MoviePlayer::CopyLatestFrame hands out carry that slack.
#include <cstdint>

struct SwsContext;

namespace tavok::video {

class FrameStretcher {
 public:
  FrameStretcher() = default;
  ~FrameStretcher();
  FrameStretcher(const FrameStretcher&) = delete;
  FrameStretcher& operator=(const FrameStretcher&) = delete;

  // False when the libraries are missing or a size is not positive.
  bool Stretch(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* dest, int32_t pitch, int32_t destWidth,
               int32_t destHeight);

 private:
  SwsContext* scaler_ = nullptr;
};

}  // namespace tavok::video
