#include "platform/video/frame_stretch.h"

#include "platform/video/video_library.h"

namespace tavok::video {

FrameStretcher::~FrameStretcher() {
  if (scaler_) VideoLibraries()->sws_freeContext(scaler_);
}

bool FrameStretcher::Stretch(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* dest, int32_t pitch,
                             int32_t destWidth, int32_t destHeight) {
  const VideoApi* av = VideoLibraries();
  if (!av || width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0) return false;
  scaler_ = av->sws_getCachedContext(scaler_, width, height, AV_PIX_FMT_RGB24, destWidth, destHeight,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return false;
  const uint8_t* src[4] = {rgb, nullptr, nullptr, nullptr};
  const int srcStride[4] = {width * 3, 0, 0, 0};
  uint8_t* dst[4] = {dest, nullptr, nullptr, nullptr};
  const int dstStride[4] = {pitch, 0, 0, 0};
  return av->sws_scale(scaler_, src, srcStride, 0, height, dst, dstStride) == destHeight;
}

}  // namespace tavok::video
