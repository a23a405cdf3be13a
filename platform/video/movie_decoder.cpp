/*
 * Plays a movie read through a MovieInput: a decoder thread turns FFmpeg packets into pictures and
 * 16-bit sound chunks, and the caller collects them as their time comes. Both kinds pass through
 * one bounded queue in file order; with a show size and several threads, stretch workers finish
 * queued pictures in place. The caller's methods move due items on to the latest picture or the
 * list of sound chunks, and Advance feeds those chunks to the mixer. One mutex guards the queue,
 * the caller's clock and the recycled buffers.
 */
#include "platform/video/movie_decoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "common/log.h"
#include "platform/video/frame_stretch.h"
#include "platform/video/movie_sound.h"
#include "platform/video/video_library.h"

namespace tavok::video {
namespace {

constexpr int32_t kMaxSide = 4096;
constexpr size_t kScalerSlack = 64;
constexpr int kIoBufferBytes = 64 * 1024;
// Sound is decoded at most this far ahead of its time, so the queue and the
// mixer's ring stay small whatever the file's interleaving.
constexpr int64_t kSoundLeadMs = 1500;
// A time stamp further than this past the previous one is damage, not a
// pause: the frame follows on from the last one instead.
constexpr int64_t kMaxGapMs = 10000;
// How far the decoder may work ahead of the caller: frames queued (being
// stretched or made) beyond one per stretch worker, and items of either kind.
constexpr int kFramesAhead = 3;
constexpr size_t kReadyItems = 256;

// Converts a time stamp to milliseconds: 90000 in a base of 1/90000 gives 1000. The product is
// formed in 128 bits because it can exceed 64, and the result is held to a quarter of the int64
// range so that later sums and differences cannot overflow. An invalid base gives 0.
int64_t ToMs(int64_t ts, AVRational base) {
  if (base.den <= 0 || base.num <= 0) return 0;
  const __int128 ms = __int128(ts) * base.num * 1000 / base.den;
  return ms > INT64_MAX / 4 ? INT64_MAX / 4 : ms < -INT64_MAX / 4 ? -INT64_MAX / 4 : int64_t(ms);
}

// The text is written to the caller's buffer, so the result lives only as long as that buffer.
const char* ErrorText(int code, char (&text)[128]) {
  std::snprintf(text, sizeof text, "error %d", code);
  return text;
}

// A run of interleaved samples. A frame here is one sample for each channel, and firstFrame is its
// position from the start of the movie at the output rate.
struct SoundChunk {
  uint64_t firstFrame = 0;
  std::vector<int16_t> pcm;
  size_t done = 0;  // frames already written to the ring
};

// A picture or sound chunk waiting for its time, in file order. A frame
// still being stretched by a worker is not finished; it holds back the
// items behind it.
struct ReadyItem {
  int64_t dueMs = 0;
  bool isFrame = false;
  // True by default, so sound and pictures already complete can be handed over at once; only a
  // picture left to a worker starts as false.
  bool finished = true;
  bool failed = false;          // the stretch failed: handed over as nothing
  std::vector<uint8_t> rgb;     // the converted picture a worker stretches
  std::vector<uint8_t> pixels;  // a frame as it is handed over
  SoundChunk sound;
};

}  // namespace

// Everything the player owns. The fields set while opening are read by the threads without the
// lock and so must not change once those threads run; the rest belongs to one thread or is
// guarded, as the groups below say.
struct MoviePlayer::Impl {
  const VideoApi* av = nullptr;
  std::unique_ptr<MovieInput> input;
  // Where the next read starts. The I/O callbacks move it, and after opening only the decoder
  // thread runs them.
  uint64_t readPosition = 0;
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  int videoIndex = -1, soundIndex = -1;
  AVCodecContext* video = nullptr;
  AVCodecContext* sound = nullptr;
  int32_t width = 0, height = 0;
  int64_t startMs = 0;       // the container's first time stamp
  int64_t frameMs = 40;      // one frame's length by the stream's rate
  int64_t durationMs = 0;    // as the container says, 0 unknown
  bool callerClock = false;
  std::chrono::steady_clock::time_point started;

  int32_t showWidth = 0, showHeight = 0;  // 0: frames stay 24-bit RGB
  size_t frameBytes = 0;                   // one handed-over frame

  // Decoder thread only.
  SwsContext* toRgb = nullptr;
  SwrContext* resampler = nullptr;
  std::vector<uint8_t> converted;  // RGB of the movie's size, with the scaler's slack
  std::unique_ptr<FrameStretcher> stretcher;  // with a show size and no workers
  // -1 until the first picture has been accepted, which TakePicture uses to treat that one
  // differently.
  int64_t lastFrameMs = -1;
  int64_t videoEndMs = 0, soundEndMs = 0;
  bool soundStarted = false;
  bool soundOff = false;  // its format could not be converted
  uint64_t nextSoundFrame = 0;
  uint32_t soundRate = 0;
  uint16_t soundChannels = 0;

  // The caller's thread only.
  std::unique_ptr<MovieSound> mixer;

  // Shared, under `lock`.
  mutable std::mutex lock;
  std::condition_variable roomMade;    // the decoder waits on it when far enough ahead
  std::condition_variable progressed;  // Advance waits on it
  bool stop = false;
  bool decoded = false;  // the decoder has queued everything it will
  int64_t nowMs = 0;     // caller clock
  int64_t endMs = 0;
  std::deque<ReadyItem> ready;  // references stay valid while items are added and taken
  // Counts the pictures in `ready`, finished or not; it rises in Enqueue and falls in HandOverDue.
  int readyFrames = 0;
  std::vector<std::vector<uint8_t>> spare, spareRgb;  // buffers to use again
  // Stretch workers: each takes the oldest frame nobody stretches yet, so
  // several frames are made at once; hand-over keeps the file's order.
  std::deque<ReadyItem*> jobs;
  std::condition_variable jobWaiting;
  std::vector<std::thread> stretchers;
  std::vector<uint8_t> latest;
  int64_t latestMs = 0;
  // Goes up by one for each picture handed over, so a caller can spot a new one without taking the
  // lock.
  std::atomic<uint64_t> serial{0};
  std::deque<SoundChunk> chunks;

  std::thread worker;

  ~Impl();
  bool OpenStreams(std::string& why);
  AVCodecContext* OpenDecoder(int index, std::string& why);
  int64_t Now() const;  // under lock in caller-clock mode
  bool Ended() const { return decoded && ready.empty(); }  // under lock
  std::vector<uint8_t> SpareFrame();
  bool Enqueue(ReadyItem item);
  void StretchFrames();  // a stretch worker's loop
  void HandOverDue();  // under lock
  void Run();
  void Drain(AVCodecContext* codec, const AVPacket* packet, AVFrame* frame);
  void TakePicture(const AVFrame* frame);
  void TakeSound(const AVFrame* frame);
  void FeedMixer();
};

namespace {

int ReadPacket(void* opaque, uint8_t* buffer, int size) {
  auto* impl = static_cast<MoviePlayer::Impl*>(opaque);
  // The input is read by absolute position. Zero bytes must be turned into the end-of-file code,
  // as FFmpeg does not take 0 for the end.
  const int64_t n = impl->input->Read(impl->readPosition, buffer, uint32_t(std::max(size, 0)));
  if (n < 0) return AVERROR(EIO);
  if (n == 0) return AVERROR_EOF;
  impl->readPosition += uint64_t(n);
  return int(n);
}

int64_t Seek(void* opaque, int64_t offset, int whence) {
  auto* impl = static_cast<MoviePlayer::Impl*>(opaque);
  const int64_t size = int64_t(impl->input->Size());
  // FFmpeg asks for the size through this flag instead of a real seek, so the position must stay
  // as it is.
  if (whence & AVSEEK_SIZE) return size;
  int64_t to = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: to = offset; break;
    case SEEK_CUR: to = int64_t(impl->readPosition) + offset; break;
    case SEEK_END: to = size + offset; break;
    default: return -1;
  }
  // Only the position is changed; the next ReadPacket uses it. With a size of 1000, an offset of
  // -100 from the end gives 900, while -1100 is refused.
  if (to < 0) return -1;
  impl->readPosition = uint64_t(to);
  return to;
}

}  // namespace

// Also runs after a failed open, with any part of the set-up missing. The threads are joined
// before anything they use is freed.
MoviePlayer::Impl::~Impl() {
  {
    // Set under the lock so that a thread between testing its condition and going to sleep cannot
    // miss the wake-up.
    std::lock_guard g(lock);
    stop = true;
  }
  roomMade.notify_all();
  jobWaiting.notify_all();
  if (worker.joinable()) worker.join();
  for (std::thread& t : stretchers) t.join();
  mixer.reset();
  if (!av) return;
  if (toRgb) av->sws_freeContext(toRgb);
  if (resampler) av->swr_free(&resampler);
  if (video) av->avcodec_free_context(&video);
  if (sound) av->avcodec_free_context(&sound);
  // Closing the container leaves a caller's own I/O context alone, so that is freed afterwards.
  if (format) av->avformat_close_input(&format);
  if (io) {
    // FFmpeg may have replaced the buffer allocated in OpenStreams, so the current one is freed.
    av->av_free(io->buffer);
    av->avio_context_free(&io);
  }
}

// Returns an open decoder that the caller owns, or null with the reason in `why`.
AVCodecContext* MoviePlayer::Impl::OpenDecoder(int index, std::string& why) {
  const AVCodecParameters* par = format->streams[index]->codecpar;
  const AVCodec* codec = av->avcodec_find_decoder(par->codec_id);
  if (!codec) {
    why = "no decoder for codec " + std::to_string(int(par->codec_id));
    return nullptr;
  }
  AVCodecContext* c = av->avcodec_alloc_context3(codec);
  if (!c || av->avcodec_parameters_to_context(c, par) < 0 || av->avcodec_open2(c, codec, nullptr) < 0) {
    why = std::string("cannot open the ") + codec->name + " decoder";
    if (c) av->avcodec_free_context(&c);
    return nullptr;
  }
  return c;
}

// Opens the container, picks the streams and sizes the buffers. On false the half-built state
// stays in the members, and the destructor clears it away.
bool MoviePlayer::Impl::OpenStreams(std::string& why) {
  auto* buffer = static_cast<unsigned char*>(av->av_malloc(kIoBufferBytes));
  io = buffer ? av->avio_alloc_context(buffer, kIoBufferBytes, 0, this, &ReadPacket, nullptr, &Seek) : nullptr;
  if (!io) {
    if (buffer) av->av_free(buffer);
    why = "out of memory";
    return false;
  }
  format = av->avformat_alloc_context();
  if (!format) {
    why = "out of memory";
    return false;
  }
  format->pb = io;
  char text[128];
  if (int e = av->avformat_open_input(&format, "", nullptr, nullptr); e < 0) {
    why = std::string("not a movie container (") + ErrorText(e, text) + ")";
    return false;  // the context is freed on failure
  }
  if (int e = av->avformat_find_stream_info(format, nullptr); e < 0) {
    why = std::string("cannot read the streams (") + ErrorText(e, text) + ")";
    return false;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    const AVStream* s = format->streams[i];
    const auto type = s->codecpar->codec_type;
    // Cover art is stored as a video stream with one picture; it is skipped so that it is not
    // taken for the movie. The first real video and the first sound stream win.
    if (type == AVMEDIA_TYPE_VIDEO && videoIndex < 0 && !(s->disposition & AV_DISPOSITION_ATTACHED_PIC))
      videoIndex = int(i);
    if (type == AVMEDIA_TYPE_AUDIO && soundIndex < 0) soundIndex = int(i);
  }
  if (videoIndex < 0) {
    why = "no video stream";
    return false;
  }
  video = OpenDecoder(videoIndex, why);
  if (!video) return false;
  width = video->width;
  height = video->height;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    why = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " out of range";
    return false;
  }
  const AVRational rate = format->streams[videoIndex]->avg_frame_rate;
  // 25 pictures a second give 40 ms, and 30000/1001 gives 1001000 / 30000 = 33 ms. The lower limit
  // keeps very high rates from becoming 0.
  if (rate.num > 0 && rate.den > 0) frameMs = std::clamp<int64_t>(1000LL * rate.den / rate.num, 1, 1000);
  // The container's times are in microseconds.
  if (format->start_time != AV_NOPTS_VALUE) startMs = format->start_time / 1000;
  if (format->duration != AV_NOPTS_VALUE && format->duration > 0) durationMs = format->duration / 1000;
  if (soundIndex >= 0) {
    std::string soundWhy;
    // Sound is optional: when its decoder does not open, the movie plays silently instead of
    // failing.
    sound = OpenDecoder(soundIndex, soundWhy);
    if (!sound) TV_WARN("movie", "the movie's sound is left out: %s", soundWhy.c_str());
  }
  converted.resize(size_t(width) * size_t(height) * 3 + kScalerSlack);
  if (showWidth > 0 && showHeight > 0) {
    // One thread: the decoder's own stretches on libswscale's single-call
    // path; more: that many workers, each stretching whole frames alone.
    const int threads = DefaultStretchThreads();
    // The workers begin here, before the decoder thread, and read the movie and show sizes, which
    // are final by now.
    if (threads == 1) stretcher = std::make_unique<FrameStretcher>(1);
    for (int i = 0; i < threads && threads > 1; ++i) stretchers.emplace_back([this] { StretchFrames(); });
    frameBytes = size_t(showWidth) * size_t(showHeight) * 4;
  } else {
    // With only one of the two sizes given, both are cleared, as later code tests showWidth alone.
    showWidth = showHeight = 0;
    frameBytes = size_t(width) * size_t(height) * 3;
  }
  return true;
}

int64_t MoviePlayer::Impl::Now() const {
  if (callerClock) return nowMs;
  // The steady clock is used so that a change of the system time does not make the movie jump.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
}

std::vector<uint8_t> MoviePlayer::Impl::SpareFrame() {
  std::vector<uint8_t> pixels;
  {
    // The lock covers only taking the buffer; resizing happens outside it. Since spares normally
    // have the right size already, that costs nothing.
    std::lock_guard g(lock);
    if (!spare.empty()) {
      pixels = std::move(spare.back());
      spare.pop_back();
    }
  }
  pixels.resize(frameBytes);
  return pixels;
}

// Waits while the decoder is far enough ahead; false once stopped.
bool MoviePlayer::Impl::Enqueue(ReadyItem item) {
  std::unique_lock g(lock);
  const int framesAllowed = kFramesAhead + int(stretchers.size());
  // Both limits hold for either kind of item, so sound also waits while too many pictures are
  // queued. With 4 workers 3 + 4 = 7 pictures fit.
  roomMade.wait(g, [&] { return stop || (readyFrames < framesAllowed && ready.size() < kReadyItems); });
  if (stop) return false;
  if (item.isFrame) ++readyFrames;
  ready.push_back(std::move(item));
  if (!ready.back().finished) {
    // The pointer is taken after the push, since the item has moved into the queue by then.
    jobs.push_back(&ready.back());
    jobWaiting.notify_one();
  }
  progressed.notify_all();
  return true;
}

void MoviePlayer::Impl::StretchFrames() {
  FrameStretcher own(1);  // this worker is the parallelism: no slice threads
  std::unique_lock g(lock);
  for (;;) {
    jobWaiting.wait(g, [&] { return stop || !jobs.empty(); });
    if (stop) return;
    ReadyItem& item = *jobs.front();  // not handed over before it is finished
    jobs.pop_front();
    // Scaling runs unlocked so that the other threads can go on. Meanwhile HandOverDue looks only
    // at the due time and the finished flag, neither of which is written here without the lock.
    g.unlock();
    const bool ok = own.Stretch(item.rgb.data(), width, height, item.pixels.data(), showWidth * 4, showWidth,
                                showHeight);
    if (!ok)
      TV_DEBUG("movie", "stretch worker: the frame of %lld ms cannot be stretched to %dx%d",
               (long long)item.dueMs, showWidth, showHeight);
    g.lock();
    // The RGB buffer goes back for TakePicture to fill again, whether or not the stretch worked.
    spareRgb.push_back(std::move(item.rgb));
    item.failed = !ok;
    // Set last and under the lock: from here on the item may be handed over and removed, so it
    // must not be touched again.
    item.finished = true;
    progressed.notify_all();
  }
}

// Items go over strictly in file order, each once its time has come: the
// same cut of the queue for the same clock, however far the decoder got.
void MoviePlayer::Impl::HandOverDue() {
  const int64_t now = Now();
  bool moved = false;
  // With finished pictures due at 0, 40, 80 and 120 and the clock at 100, three go over, the one
  // of 80 stays as the latest and the serial rises by 3.
  while (!ready.empty() && ready.front().dueMs <= now && ready.front().finished) {
    ReadyItem& item = ready.front();
    if (item.isFrame && item.failed) {
      // The previous picture stays visible and the serial does not change; only the buffer and the
      // queue slot are given back.
      spare.push_back(std::move(item.pixels));
      --readyFrames;
    } else if (item.isFrame) {
      if (!latest.empty()) spare.push_back(std::move(latest));
      latest = std::move(item.pixels);
      latestMs = item.dueMs;
      --readyFrames;
      // The release order pairs with the acquire in FrameSerial.
      serial.fetch_add(1, std::memory_order_release);
    } else {
      chunks.push_back(std::move(item.sound));
    }
    ready.pop_front();
    moved = true;
  }
  // The decoder may be asleep in Enqueue because the queue was full.
  if (moved) roomMade.notify_all();
}

// Runs on the decoder thread: settles the picture's time, converts it to RGB and queues it,
// stretched here or left to a worker.
void MoviePlayer::Impl::TakePicture(const AVFrame* frame) {
  int64_t ms = frame->best_effort_timestamp == AV_NOPTS_VALUE
                   ? lastFrameMs + frameMs
                   : ToMs(frame->best_effort_timestamp, format->streams[videoIndex]->time_base) - startMs;
  if (lastFrameMs < 0 && ms > kMaxGapMs) ms = 0;  // the first picture starts the movie, not minutes into it
  // After a picture at 2000 ms with 40 ms a frame, a stamp of 15000 is more than 10000 away and
  // becomes 2040. Smaller steps, forward or back, are kept as stamped.
  if (lastFrameMs >= 0 && (ms > lastFrameMs + kMaxGapMs || ms < lastFrameMs - kMaxGapMs)) ms = lastFrameMs + frameMs;
  ms = std::max<int64_t>(ms, 0);
  if (frame->width <= 0 || frame->height <= 0) return;
  // A change of size or pixel format within the stream is absorbed here: the context is rebuilt as
  // needed and the output keeps the size found on opening.
  toRgb = av->sws_getCachedContext(toRgb, frame->width, frame->height, AVPixelFormat(frame->format), width, height,
                                   AV_PIX_FMT_RGB24, SWS_BILINEAR, nullptr, nullptr, nullptr);
  if (!toRgb) {
    TV_DEBUG("movie", "frame at %lld ms: no conversion from pixel format %d", (long long)ms, frame->format);
    return;
  }
  std::vector<uint8_t>* target = &converted;
  ReadyItem item;
  item.isFrame = true;
  item.dueMs = ms;
  if (!stretchers.empty()) {  // converted into a buffer of the frame's own, for its worker
    {
      std::lock_guard g(lock);
      if (!spareRgb.empty()) {
        item.rgb = std::move(spareRgb.back());
        spareRgb.pop_back();
      }
    }
    // Takes the size of `converted`, which includes the slack the scaler reads past the last row.
    item.rgb.resize(converted.size());
    target = &item.rgb;
  }
  uint8_t* dst[4] = {target->data(), nullptr, nullptr, nullptr};
  const int dstStride[4] = {width * 3, 0, 0, 0};
  if (av->sws_scale(toRgb, frame->data, frame->linesize, 0, frame->height, dst, dstStride) != height) return;
  item.pixels = SpareFrame();
  if (!stretchers.empty()) {
    // Makes Enqueue pass the item to a worker.
    item.finished = false;
  } else if (stretcher) {
    if (!stretcher->Stretch(converted.data(), width, height, item.pixels.data(), showWidth * 4, showWidth,
                            showHeight)) {
      TV_DEBUG("movie", "the frame of %lld ms cannot be stretched to %dx%d", (long long)ms, showWidth, showHeight);
      return;
    }
  } else {
    std::memcpy(item.pixels.data(), converted.data(), frameBytes);
  }
  // Updated only for a picture that is about to be queued, so one dropped above does not shift the
  // time of its successors.
  lastFrameMs = ms;
  videoEndMs = std::max(videoEndMs, ms + frameMs);
  Enqueue(std::move(item));
}

// Runs on the decoder thread: converts the samples to interleaved 16-bit sound in at most two
// channels and queues them with their position.
void MoviePlayer::Impl::TakeSound(const AVFrame* frame) {
  if (frame->nb_samples <= 0 || frame->sample_rate <= 0 || frame->ch_layout.nb_channels <= 0) return;
  if (!resampler) {
    AVChannelLayout in = frame->ch_layout, out{};
    // Some files give only a channel count; the converter needs a real layout, so the usual one
    // for that count is assumed.
    if (in.order == AV_CHANNEL_ORDER_UNSPEC) av->av_channel_layout_default(&in, in.nb_channels);
    soundChannels = uint16_t(std::min(in.nb_channels, 2));
    soundRate = uint32_t(sound->sample_rate > 0 ? sound->sample_rate : frame->sample_rate);
    av->av_channel_layout_default(&out, soundChannels);
    if (av->swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, int(soundRate), &in,
                                AVSampleFormat(frame->format), frame->sample_rate, 0, nullptr) < 0 ||
        av->swr_init(resampler) < 0) {
      TV_DEBUG("movie", "sound: cannot convert sample format %d", frame->format);
      if (resampler) av->swr_free(&resampler);
      // Drain and Run test this flag and leave out all further sound, while the pictures go on.
      soundOff = true;
      return;
    }
  }
  // Only the first frame's stamp is used. Later positions follow from counting samples, so rounded
  // stamps cannot open small gaps or overlaps.
  if (!soundStarted) {
    const int64_t ms = frame->best_effort_timestamp == AV_NOPTS_VALUE
                           ? 0
                           : ToMs(frame->best_effort_timestamp, format->streams[soundIndex]->time_base) - startMs;
    // At 48000 Hz a first stamp of 20 ms gives 20 * 48000 / 1000 = 960 as the starting frame.
    nextSoundFrame = uint64_t(std::clamp<int64_t>(ms, 0, kMaxGapMs)) * soundRate / 1000;
    soundStarted = true;
  }
  // This is an upper bound, as the converter may hold samples back; the chunk is cut to the real
  // count after the conversion.
  const int capacity = av->swr_get_out_samples(resampler, frame->nb_samples);
  if (capacity <= 0) return;
  SoundChunk chunk;
  chunk.firstFrame = nextSoundFrame;
  chunk.pcm.resize(size_t(capacity) * soundChannels);
  uint8_t* out[1] = {reinterpret_cast<uint8_t*>(chunk.pcm.data())};
  const int n = av->swr_convert(resampler, out, capacity, const_cast<const uint8_t**>(frame->extended_data),
                                frame->nb_samples);
  if (n <= 0) return;
  chunk.pcm.resize(size_t(n) * soundChannels);
  nextSoundFrame += uint64_t(n);
  const int64_t chunkMs = int64_t(chunk.firstFrame * 1000 / soundRate);
  soundEndMs = int64_t(nextSoundFrame * 1000 / soundRate);
  ReadyItem item;
  // A chunk that starts at 2000 ms is due at 500. One near the start gets a negative time and is
  // due at once.
  item.dueMs = chunkMs - kSoundLeadMs;
  item.sound = std::move(chunk);
  Enqueue(std::move(item));
}

// Sends one packet to a decoder and takes every frame that comes out. A null packet tells the
// decoder that the stream is over and brings out the frames it still holds.
void MoviePlayer::Impl::Drain(AVCodecContext* codec, const AVPacket* packet, AVFrame* frame) {
  if (int e = av->avcodec_send_packet(codec, packet); e < 0 && e != AVERROR_EOF) {
    TV_DEBUG("movie", "decoder %s refused a packet at byte %llu (error %d)", codec->codec->name,
             (unsigned long long)readPosition, e);
    // A refused packet is skipped and decoding carries on with the next one.
    return;
  }
  for (;;) {
    std::unique_lock g(lock);
    // Enqueue also returns when the player is being destroyed, so this test is what ends a long
    // run of frames.
    if (stop) return;
    g.unlock();
    const int e = av->avcodec_receive_frame(codec, frame);
    if (e < 0) {
      if (e != AVERROR(EAGAIN) && e != AVERROR_EOF)
        TV_DEBUG("movie", "decoder %s: error %d near byte %llu", codec->codec->name, e,
                 (unsigned long long)readPosition);
      return;
    }
    if (codec == video) TakePicture(frame);
    else if (codec == sound && !soundOff) TakeSound(frame);
    // Releases the decoder's data so that the same frame can receive the next picture or sound.
    av->av_frame_unref(frame);
  }
}

void MoviePlayer::Impl::Run() {
  AVPacket* packet = av->av_packet_alloc();
  AVFrame* frame = av->av_frame_alloc();
  if (packet && frame) {
    for (;;) {
      {
        std::lock_guard g(lock);
        if (stop) break;
      }
      const int e = av->av_read_frame(format, packet);
      if (e < 0) {
        if (e != AVERROR_EOF) TV_DEBUG("movie", "reading stopped near byte %llu (error %d)",
                                       (unsigned long long)readPosition, e);
        break;
      }
      if (packet->stream_index == videoIndex) Drain(video, packet, frame);
      else if (sound && !soundOff && packet->stream_index == soundIndex) Drain(sound, packet, frame);
      av->av_packet_unref(packet);
    }
    // Decoders keep back some frames for reordering; without this flush the last pictures would be
    // lost.
    Drain(video, nullptr, frame);
    if (sound && !soundOff) Drain(sound, nullptr, frame);
  }
  if (frame) av->av_frame_free(&frame);
  if (packet) av->av_packet_free(&packet);
  std::lock_guard g(lock);
  // Set even when the allocations failed or reading broke off, as Advance would otherwise wait
  // forever for more items.
  decoded = true;
  endMs = std::max(videoEndMs, soundEndMs);
  progressed.notify_all();
}

void MoviePlayer::Impl::FeedMixer() {
  std::lock_guard g(lock);
  if (!mixer) {
    // With nobody to play them the chunks are thrown away, or the list would grow through the
    // whole movie.
    chunks.clear();
    return;
  }
  // The clock as a position in the sound: 500 ms at 44100 Hz is frame 22050.
  const uint64_t expected = uint64_t(std::max<int64_t>(Now(), 0)) * mixer->Rate() / 1000;
  mixer->Played(expected);
  while (!chunks.empty()) {
    SoundChunk& c = chunks.front();
    const size_t frames = c.pcm.size() / mixer->Channels();
    // Write may take only part of a chunk. If 600 of 1024 stereo frames went in, the next call
    // goes on at frame 600, which is sample 1200.
    c.done += mixer->Write(c.firstFrame + c.done, c.pcm.data() + c.done * mixer->Channels(), frames - c.done,
                           expected);
    // The mixer took less than offered, so the rest stays at the front for the next Advance.
    if (c.done < frames) break;
    chunks.pop_front();
  }
}

MoviePlayer::MoviePlayer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the Impl needs its full type.
MoviePlayer::~MoviePlayer() = default;

std::unique_ptr<MoviePlayer> MoviePlayer::Open(std::unique_ptr<MovieInput> input, const MovieOptions& options,
                                               std::string& why) {
  auto impl = std::make_unique<Impl>();
  impl->av = VideoLibraries();
  if (!impl->av) {
    why = "the FFmpeg libraries cannot be loaded";
    return nullptr;
  }
  // Has to be in place before OpenStreams, whose callbacks read through it.
  impl->input = std::move(input);
  impl->callerClock = options.callerClock;
  impl->showWidth = std::clamp(options.showWidth, 0, kMaxSide);
  impl->showHeight = std::clamp(options.showHeight, 0, kMaxSide);
  if (!impl->OpenStreams(why)) return nullptr;
  if (impl->sound && options.sound) {
    const int channels = std::min(impl->sound->ch_layout.nb_channels, 2);
    impl->mixer = MovieSound::Create(*options.sound, uint32_t(std::max(impl->sound->sample_rate, 0)),
                                     uint16_t(std::max(channels, 0)));
    if (impl->mixer) impl->mixer->Start();
    else TV_WARN("movie", "the movie's sound is left out: the mixer refused %d Hz, %d channels",
                 impl->sound->sample_rate, channels);
  }
  // The clock starts only after the streams are open, so the time spent on opening does not count
  // as playing time.
  impl->started = std::chrono::steady_clock::now();
  // The thread gets the plain pointer, which stays valid as the Impl itself does not move, and the
  // destructor joins the thread first.
  Impl* raw = impl.get();
  impl->worker = std::thread([raw] { raw->Run(); });
  return std::unique_ptr<MoviePlayer>(new MoviePlayer(std::move(impl)));
}

void MoviePlayer::StopSound() {
  // FeedMixer uses the mixer under this lock. Afterwards it finds none and drops the sound, while
  // the pictures keep playing.
  std::lock_guard g(impl_->lock);
  impl_->mixer.reset();
}

int32_t MoviePlayer::Width() const { return impl_->width; }
int32_t MoviePlayer::Height() const { return impl_->height; }

// Moves the movie on to `ms` on the caller's clock; on the wall clock the argument is ignored and
// the call does not wait.
void MoviePlayer::Advance(uint32_t ms) {
  Impl& m = *impl_;
  {
    std::unique_lock g(m.lock);
    // The clock never runs backwards, so a smaller value leaves it where it was.
    if (m.callerClock) m.nowMs = std::max<int64_t>(m.nowMs, ms);
    for (;;) {
      m.HandOverDue();
      // On the caller's clock, wait until the next item is known to lie past
      // now (or there is none): only then is every due frame handed over.
      if (!m.callerClock || m.stop || m.Ended() || (!m.ready.empty() && m.ready.front().dueMs > m.nowMs)) break;
      // Releases the lock while waiting. The decoder wakes it with a new item or at its end, a
      // worker with a finished picture.
      m.progressed.wait(g);
    }
  }
  // Called after the lock is released, since FeedMixer takes it again and the mutex is not
  // recursive.
  m.FeedMixer();
}

void MoviePlayer::GetPositions(int64_t& current, int64_t& stop) const {
  Impl& m = *impl_;
  std::lock_guard g(m.lock);
  m.HandOverDue();
  const int64_t now = m.Now();
  if (m.Ended()) {
    // Once everything is handed over the real end is known, and the position stops there however
    // far the clock runs.
    stop = m.endMs;
    current = std::min(now, stop);
  } else {
    current = now;
    // Until then the end is kept past the position, so the movie does not look finished early:
    // with no known duration at 5000 ms, stop is 5001.
    stop = std::max(m.durationMs, now + 1);
  }
}

uint64_t MoviePlayer::FrameSerial() const { return impl_->serial.load(std::memory_order_acquire); }

bool MoviePlayer::CopyLatestFrame(std::vector<uint8_t>& rgb, int64_t* timeMs) const {
  Impl& m = *impl_;
  std::lock_guard g(m.lock);
  m.HandOverDue();
  // With a show size the latest picture is already 32-bit, so there is no RGB to give.
  if (m.latest.empty() || m.showWidth) return false;
  // The scaler's vector loads read a little past the last row.
  rgb.resize(m.latest.size() + kScalerSlack);
  std::memcpy(rgb.data(), m.latest.data(), m.latest.size());
  if (timeMs) *timeMs = m.latestMs;
  return true;
}

bool MoviePlayer::ShowLatestFrame(uint8_t* dest, int32_t pitch, int32_t width, int32_t height,
                                  int64_t* timeMs) const {
  Impl& m = *impl_;
  std::lock_guard g(m.lock);
  m.HandOverDue();
  // The picture was stretched in advance for one size, and no other size can be served.
  if (m.latest.empty() || !m.showWidth || width != m.showWidth || height != m.showHeight) return false;
  const size_t rowBytes = size_t(width) * 4;
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(dest + int64_t(pitch) * y, m.latest.data() + rowBytes * size_t(y), rowBytes);
  if (timeMs) *timeMs = m.latestMs;
  return true;
}

}  // namespace tavok::video
