#pragma once
// The FFmpeg decoding libraries, opened with dlopen the first time a
// compressed wave is met rather than linked into the executables: libavcodec
// alone drags some ninety shared libraries (video codecs, hardware
// acceleration, image libraries) into every process start, and most games
// never play a compressed wave. The headers are used for types only; every
// call goes through the table below.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

namespace tavok::audio {

// Each entry names the library function it was looked up as.
#define TAVOK_AVUTIL_FUNCTIONS(X)                                                                 \
  X(av_channel_layout_default) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref)               \
  X(av_get_packed_sample_fmt) X(av_log_set_callback) X(av_mallocz) X(av_sample_fmt_is_planar)
#define TAVOK_AVCODEC_FUNCTIONS(X)                                                                \
  X(av_packet_alloc) X(av_packet_free) X(av_parser_close) X(av_parser_init) X(av_parser_parse2)   \
  X(avcodec_alloc_context3) X(avcodec_find_decoder) X(avcodec_free_context) X(avcodec_open2)      \
  X(avcodec_receive_frame) X(avcodec_send_packet)

struct FfmpegApi {
#define TAVOK_FFMPEG_ENTRY(name) decltype(&::name) name = nullptr;
  TAVOK_AVUTIL_FUNCTIONS(TAVOK_FFMPEG_ENTRY)
  TAVOK_AVCODEC_FUNCTIONS(TAVOK_FFMPEG_ENTRY)
#undef TAVOK_FFMPEG_ENTRY
};

// The function table, loading the libraries on the first call. Null when
// they cannot be loaded or lack a function; the first failure leaves one
// warning in the debug log and later calls fail at once. Thread safe.
const FfmpegApi* Ffmpeg();

// Test seam: the sonames the next Ffmpeg() call opens (null restores the
// configured ones), forgetting any earlier outcome. Libraries already opened
// stay mapped, so tables handed out before remain valid.
void SetFfmpegSonamesForTesting(const char* avcodec, const char* avutil);

}  // namespace tavok::audio
