#pragma once
// The FFmpeg libraries the movie player needs (containers, codecs, scaling,
// resampling), opened with dlopen the first time a movie is opened, for the
// same reason as the compressed-wave decoder: linking them would load their
// long tail of dependencies into every process start. The headers give the
// types; every call goes through the table.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace tavok::video {

#define TAVOK_VIDEO_AVUTIL_FUNCTIONS(X)                                                               \
  X(av_buffer_create) X(av_channel_layout_default) X(av_frame_alloc) X(av_frame_free) X(av_frame_unref) \
  X(av_free) X(av_malloc) X(av_log_set_callback) X(av_opt_set_int)
#define TAVOK_VIDEO_AVCODEC_FUNCTIONS(X)                                                              \
  X(av_packet_alloc) X(av_packet_free) X(av_packet_unref) X(avcodec_alloc_context3)                   \
  X(avcodec_find_decoder) X(avcodec_free_context) X(avcodec_open2) X(avcodec_parameters_to_context)   \
  X(avcodec_receive_frame) X(avcodec_send_packet)
#define TAVOK_VIDEO_AVFORMAT_FUNCTIONS(X)                                                             \
  X(av_read_frame) X(avformat_alloc_context) X(avformat_close_input) X(avformat_find_stream_info)     \
  X(avformat_open_input) X(avio_alloc_context) X(avio_context_free)
#define TAVOK_VIDEO_SWSCALE_FUNCTIONS(X)                                                              \
  X(sws_alloc_context) X(sws_freeContext) X(sws_getCachedContext) X(sws_init_context) X(sws_scale)    \
  X(sws_scale_frame)
#define TAVOK_VIDEO_SWRESAMPLE_FUNCTIONS(X) \
  X(swr_alloc_set_opts2) X(swr_convert) X(swr_free) X(swr_get_out_samples) X(swr_init)

struct VideoApi {
#define TAVOK_VIDEO_ENTRY(name) decltype(&::name) name = nullptr;
  TAVOK_VIDEO_AVUTIL_FUNCTIONS(TAVOK_VIDEO_ENTRY)
  TAVOK_VIDEO_AVCODEC_FUNCTIONS(TAVOK_VIDEO_ENTRY)
  TAVOK_VIDEO_AVFORMAT_FUNCTIONS(TAVOK_VIDEO_ENTRY)
  TAVOK_VIDEO_SWSCALE_FUNCTIONS(TAVOK_VIDEO_ENTRY)
  TAVOK_VIDEO_SWRESAMPLE_FUNCTIONS(TAVOK_VIDEO_ENTRY)
#undef TAVOK_VIDEO_ENTRY
};

// The table, loading the libraries on the first call; null when one of them
// cannot be loaded or lacks a function (one warning in the debug log, later
// calls fail at once). Thread safe.
const VideoApi* VideoLibraries();

}  // namespace tavok::video
