/*
 * Scales a packed RGB picture into a BGRA one with libswscale, in one of two ways chosen by the
 * thread count fixed at construction. One thread uses the plain sws_scale call on a cached
 * context; more threads need the frame interface, for which Prepare builds a threaded context and
 * two reusable frame shells. Both ways share the scaler pointer, and Release frees whatever exists
 * of the three objects. An object holds changing state, so it must not be used by two threads at
 * once.
 */
#include "platform/video/frame_stretch.h"

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "common/log.h"
#include "platform/video/video_library.h"

namespace tavok::video {
namespace {

// The frames wrap memory the caller owns: nothing to free.
void KeepBuffer(void*, uint8_t*) {}

}  // namespace

int DefaultStretchThreads() {
  // A value such as "abc" reads as 0 and is refused like any other count out of range, falling
  // back to the processor count.
  if (const char* forced = std::getenv("TAVOK_MOVIE_THREADS")) {
    const int n = std::atoi(forced);
    if (n >= 1 && n <= 64) return n;
    TV_WARN("movie", "TAVOK_MOVIE_THREADS=\"%s\" is not a count from 1 to 64; ignored", forced);
  }
  const unsigned cpus = std::thread::hardware_concurrency();
  // The processor count may be reported as 0 when unknown, which becomes 1; 16 processors become
  // 4.
  return int(std::clamp(cpus, 1u, 4u));
}

FrameStretcher::FrameStretcher(int threads) : threads_(threads > 0 ? threads : DefaultStretchThreads()) {}

FrameStretcher::~FrameStretcher() { Release(); }

void FrameStretcher::Release() {
  // The libraries are asked for only when there is something to free, so destroying an unused
  // stretcher does not touch them.
  const VideoApi* av = (scaler_ || source_ || target_) ? VideoLibraries() : nullptr;
  if (!av) return;
  if (scaler_) av->sws_freeContext(scaler_);
  if (source_) av->av_frame_free(&source_);
  if (target_) av->av_frame_free(&target_);
  // av_frame_free clears the pointer it is given, but sws_freeContext cannot, so this one is reset
  // by hand.
  scaler_ = nullptr;
}

bool FrameStretcher::Stretch(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* dest, int32_t pitch,
                             int32_t destWidth, int32_t destHeight) {
  if (!VideoLibraries() || width <= 0 || height <= 0 || destWidth <= 0 || destHeight <= 0) return false;
  return threads_ == 1 ? StretchOnOneThread(rgb, width, height, dest, pitch, destWidth, destHeight)
                       : StretchInBands(rgb, width, height, dest, pitch, destWidth, destHeight);
}

bool FrameStretcher::StretchOnOneThread(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* dest,
                                        int32_t pitch, int32_t destWidth, int32_t destHeight) {
  const VideoApi* av = VideoLibraries();
  // Returns the same context while the parameters match and otherwise frees it and makes a new
  // one, so the old pointer must always be overwritten.
  scaler_ = av->sws_getCachedContext(scaler_, width, height, AV_PIX_FMT_RGB24, destWidth, destHeight,
                                     AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!scaler_) return false;
  const uint8_t* src[4] = {rgb, nullptr, nullptr, nullptr};
  const int srcStride[4] = {width * 3, 0, 0, 0};
  uint8_t* dst[4] = {dest, nullptr, nullptr, nullptr};
  const int dstStride[4] = {pitch, 0, 0, 0};
  // sws_scale returns the number of rows written; fewer than the full height counts as failure.
  return av->sws_scale(scaler_, src, srcStride, 0, height, dst, dstStride) == destHeight;
}

// The same options sws_getCachedContext sets for the single-threaded way,
// plus the thread count: only the frame interface runs the bands in parallel.
bool FrameStretcher::Prepare(int32_t width, int32_t height, int32_t destWidth, int32_t destHeight) {
  const int32_t sizes[4] = {width, height, destWidth, destHeight};
  // After a Release the sizes are stale, so the scaler must be tested as well.
  if (scaler_ && std::equal(sizes, sizes + 4, sizes_)) return true;
  Release();
  const VideoApi* av = VideoLibraries();
  scaler_ = av->sws_alloc_context();
  source_ = av->av_frame_alloc();
  target_ = av->av_frame_alloc();
  if (!scaler_ || !source_ || !target_) {
    Release();
    return false;
  }
  const bool set = av->av_opt_set_int(scaler_, "srcw", width, 0) >= 0 &&
                   av->av_opt_set_int(scaler_, "srch", height, 0) >= 0 &&
                   av->av_opt_set_int(scaler_, "src_format", AV_PIX_FMT_RGB24, 0) >= 0 &&
                   av->av_opt_set_int(scaler_, "dstw", destWidth, 0) >= 0 &&
                   av->av_opt_set_int(scaler_, "dsth", destHeight, 0) >= 0 &&
                   av->av_opt_set_int(scaler_, "dst_format", AV_PIX_FMT_BGRA, 0) >= 0 &&
                   av->av_opt_set_int(scaler_, "sws_flags", SWS_BILINEAR, 0) >= 0 &&
                   av->av_opt_set_int(scaler_, "threads", threads_, 0) >= 0;
  if (!set || av->sws_init_context(scaler_, nullptr, nullptr) < 0) {
    TV_WARN("movie", "libswscale refuses a %dx%d -> %dx%d stretch on %d threads", width, height, destWidth,
            destHeight, threads_);
    Release();
    return false;
  }
  // Recorded only once the context works, so a refused size is tried afresh on the next call.
  std::copy(sizes, sizes + 4, sizes_);
  return true;
}

bool FrameStretcher::StretchInBands(const uint8_t* rgb, int32_t width, int32_t height, uint8_t* dest,
                                    int32_t pitch, int32_t destWidth, int32_t destHeight) {
  if (!Prepare(width, height, destWidth, destHeight)) return false;
  const VideoApi* av = VideoLibraries();
  // Frames without a buffer would make libswscale copy the source and write
  // into a picture of its own; wrapping our memory makes it work in place.
  const int sourceBytes = width * 3 * height;
  // The frames are filled on every call because the unref at the end resets all their fields.
  source_->format = AV_PIX_FMT_RGB24;
  source_->width = width;
  source_->height = height;
  source_->data[0] = const_cast<uint8_t*>(rgb);
  source_->linesize[0] = width * 3;
  source_->buf[0] = av->av_buffer_create(source_->data[0], sourceBytes, KeepBuffer, nullptr, AV_BUFFER_FLAG_READONLY);
  // A buffer must begin at its lowest address. With pitch -3200 and 600 rows, dest is the highest
  // row and the buffer starts 3200 * 599 = 1916800 bytes before it, spanning 1920000 bytes.
  uint8_t* lowest = pitch < 0 ? dest + int64_t(pitch) * (destHeight - 1) : dest;
  const int targetBytes = std::abs(pitch) * destHeight;
  target_->format = AV_PIX_FMT_BGRA;
  target_->width = destWidth;
  target_->height = destHeight;
  target_->data[0] = dest;
  target_->linesize[0] = pitch;
  target_->buf[0] = av->av_buffer_create(lowest, targetBytes, KeepBuffer, nullptr, 0);
  const bool ok = source_->buf[0] && target_->buf[0] && av->sws_scale_frame(scaler_, target_, source_) >= 0;
  // Drops the two buffer wrappers even when only one was made; KeepBuffer leaves the pixels alone.
  av->av_frame_unref(source_);
  av->av_frame_unref(target_);
  return ok;
}

}  // namespace tavok::video
