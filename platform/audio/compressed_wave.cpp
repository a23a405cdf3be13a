/*
 * Decodes compressed WAVE data to 16-bit PCM through FFmpeg, keeping the source's rate and channel
 * count. SuggestPcm decides from the format header whether a source can be decoded, Open builds
 * the decoder on that answer, and DestSizeForSource estimates the output for a given input.
 * Convert cuts the source into packets in the way the codec needs, decodes them into a holding
 * buffer and copies out as much as the caller has room for. What does not fit stays held for the
 * next call, so input consumed and output produced need not keep step.
 */
#include "platform/audio/compressed_wave.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/bytes.h"
#include "common/log.h"
#include "platform/audio/ffmpeg_library.h"

namespace tavok::audio {
namespace {

// How Convert cuts the source into packets: one blockAlign block at a time, a run of whole sample
// frames, or wherever FFmpeg's parser finds a frame.
enum class Packing { Blocks, Samples, Parsed };

struct CodecInfo {
  AVCodecID id = AV_CODEC_ID_NONE;
  Packing packing = Packing::Blocks;
};

bool LookUpCodec(uint16_t tag, CodecInfo& info) {
  switch (tag) {
    case 0x0002: info = {AV_CODEC_ID_ADPCM_MS, Packing::Blocks}; return true;
    case 0x0003: info = {AV_CODEC_ID_PCM_F32LE, Packing::Samples}; return true;
    case 0x0006: info = {AV_CODEC_ID_PCM_ALAW, Packing::Samples}; return true;
    case 0x0007: info = {AV_CODEC_ID_PCM_MULAW, Packing::Samples}; return true;
    case 0x0011: info = {AV_CODEC_ID_ADPCM_IMA_WAV, Packing::Blocks}; return true;
    case 0x0031: info = {AV_CODEC_ID_GSM_MS, Packing::Blocks}; return true;
    case 0x0055: info = {AV_CODEC_ID_MP3, Packing::Parsed}; return true;
    default: return false;
  }
}

// Channels and blockAlign are divisors further on, so zero has to be refused here.
bool SaneSource(const WaveFormat& f) {
  return f.channels >= 1 && f.channels <= 8 && f.samplesPerSec >= 1 && f.samplesPerSec <= 384000 &&
         f.blockAlign >= 1;
}

// Samples per channel in one source block of the block codecs.
uint32_t SamplesPerBlock(const WaveFormat& f, const uint8_t* fmt, uint32_t fmtSize, AVCodecID id) {
  const uint32_t ch = f.channels;
  if (id == AV_CODEC_ID_GSM_MS) return 320;
  // The word at byte 18 is the first of the extra data, after the 16-byte base and the size field.
  // It is used only when both the header and extraSize cover it; a zero falls through to the sums
  // below.
  if (fmtSize >= 20 && f.extraSize >= 2) {
    uint32_t declared = LoadU16(fmt + 18);
    if (declared) return declared;
  }
  // Each channel has a 4-byte header holding one sample, then two samples per byte: a mono block
  // of 1024 bytes gives 1020 * 8 / 4 + 1 = 2041. A block no larger than its headers gives 0, which
  // SuggestPcm refuses.
  if (id == AV_CODEC_ID_ADPCM_IMA_WAV)
    return f.blockAlign > 4 * ch ? (f.blockAlign - 4 * ch) * 8 / (4 * ch) + 1 : 0;
  // Here 7 header bytes per channel hold two samples: 1024 bytes mono give 1017 * 2 + 2 = 2036.
  return f.blockAlign > 7 * ch ? (f.blockAlign - 7 * ch) * 2 / ch + 2 : 0;  // MS ADPCM
}

int16_t FloatToS16(float v) {
  float s = v * 32768.0f;
  // Clamped before rounding, since 1.0 scales to 32768, which int16_t cannot hold.
  if (s >= 32767.0f) return 32767;
  if (s <= -32768.0f) return -32768;
  return int16_t(std::lrintf(s));
}

// Interleaves one decoded frame into 16-bit samples appended to out, with
// the channel count of the file's header. A stream that carries fewer
// channels than the header claims repeats its last one; one with more loses
// the rest.
template <typename Sample, typename Convert>
void Interleave(const AVFrame* frame, bool planar, int channels, int16_t* dst, Convert convert) {
  const int n = frame->nb_samples;
  const int frameChannels = frame->ch_layout.nb_channels;
  for (int c = 0; c < channels; ++c) {
    const int from = std::min(c, frameChannels - 1);
    // Planar frames keep each channel in a plane of its own. Packed ones put all in plane 0, so
    // channel 1 of a stereo frame starts at sample 1 and steps by 2.
    const auto* src = reinterpret_cast<const Sample*>(frame->extended_data[planar ? from : 0]);
    const int stride = planar ? 1 : frameChannels;
    if (!planar) src += from;
    for (int i = 0; i < n; ++i) dst[size_t(i) * channels + c] = convert(src[size_t(i) * stride]);
  }
}

// An empty frame counts as success; false means only a sample format not handled here, and out is
// then cut back to its former length.
bool AppendFrame(const FfmpegApi& av, const AVFrame* frame, int channels, std::vector<uint8_t>& out) {
  const int n = frame->nb_samples;
  if (n <= 0 || frame->ch_layout.nb_channels <= 0) return true;
  const auto fmt = AVSampleFormat(frame->format);
  const bool planar = av.av_sample_fmt_is_planar(fmt);
  const size_t start = out.size();
  out.resize(start + size_t(n) * channels * 2);
  // Taken after the resize, which may move the storage.
  auto* dst = reinterpret_cast<int16_t*>(out.data() + start);
  switch (av.av_get_packed_sample_fmt(fmt)) {
    case AV_SAMPLE_FMT_S16: Interleave<int16_t>(frame, planar, channels, dst, [](int16_t v) { return v; }); break;
    case AV_SAMPLE_FMT_S32:
      // Keeps the upper 16 bits.
      Interleave<int32_t>(frame, planar, channels, dst, [](int32_t v) { return int16_t(v >> 16); });
      break;
    case AV_SAMPLE_FMT_FLT: Interleave<float>(frame, planar, channels, dst, FloatToS16); break;
    case AV_SAMPLE_FMT_DBL:
      Interleave<double>(frame, planar, channels, dst, [](double v) { return FloatToS16(float(v)); });
      break;
    case AV_SAMPLE_FMT_U8:
      // Unsigned 8-bit samples are centred on 128, so 128 becomes 0 and 255 becomes 32512.
      Interleave<uint8_t>(frame, planar, channels, dst, [](uint8_t v) { return int16_t((int(v) - 128) << 8); });
      break;
    default: out.resize(start); return false;
  }
  return true;
}

}  // namespace

// Owns the FFmpeg objects, so a half-built one is cleaned up when Open returns early.
struct CompressedWaveStream::Impl {
  explicit Impl(const FfmpegApi& api) : av(api) {}
  const FfmpegApi& av;
  WaveFormat source;
  CodecInfo codec;
  uint32_t samplesPerBlock = 0;
  AVCodecContext* ctx = nullptr;
  AVCodecParserContext* parser = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  std::vector<uint8_t> decoded;  // output not yet handed out
  size_t decodedPos = 0;
  bool warnedBadFormat = false;

  ~Impl() { Release(); }
  void Release() {
    // The parser needs the check and the reset by hand; the three free calls below accept null and
    // clear the pointer themselves.
    if (parser) av.av_parser_close(parser);
    parser = nullptr;
    av.avcodec_free_context(&ctx);
    av.av_packet_free(&packet);
    av.av_frame_free(&frame);
    decoded.clear();
    decodedPos = 0;
  }

  void ReceiveFrames() {
    // One packet may yield no frame or several, so this runs until the decoder wants more input,
    // has ended or fails.
    while (av.avcodec_receive_frame(ctx, frame) == 0) {
      // AppendFrame stands first in the condition so that it runs for every frame; only the
      // warning is limited to one per stream.
      if (!AppendFrame(av, frame, source.channels, decoded) && !warnedBadFormat) {
        TV_WARN("sound", "compressed wave: decoder gave unexpected sample format %d", frame->format);
        warnedBadFormat = true;
      }
      av.av_frame_unref(frame);
    }
  }

  void DecodePacket(const uint8_t* data, int size) {
    packet->data = const_cast<uint8_t*>(data);
    packet->size = size;
    // Size 0 sends a null packet, which tells the decoder that the input has ended and makes it
    // give up delayed frames. Sending it again returns AVERROR_EOF, which is why that code is not
    // logged.
    int rc = av.avcodec_send_packet(ctx, size ? packet : nullptr);
    if (rc < 0 && rc != AVERROR_EOF)
      TV_DEBUG("sound", "compressed wave: decoder refused a %d-byte packet (%d)", size, rc);
    // Runs after a refused packet as well, so one bad packet does not stop the stream.
    ReceiveFrames();
  }

  size_t HeldBytes() const { return decoded.size() - decodedPos; }

  // Hands out the oldest held bytes: with 6000 held and a cap of 4096, 1904 remain for the next
  // call. The buffer is reset only once it is empty, which avoids shifting bytes on each call.
  uint32_t Drain(uint8_t* dst, uint32_t cap) {
    uint32_t n = uint32_t(std::min<size_t>(cap, HeldBytes()));
    if (n) std::memcpy(dst, decoded.data() + decodedPos, n);
    decodedPos += n;
    if (decodedPos == decoded.size()) {
      decoded.clear();
      decodedPos = 0;
    }
    return n;
  }
};

CompressedWaveStream::CompressedWaveStream() = default;
CompressedWaveStream::~CompressedWaveStream() = default;
CompressedWaveStream::CompressedWaveStream(CompressedWaveStream&&) noexcept = default;
CompressedWaveStream& CompressedWaveStream::operator=(CompressedWaveStream&&) noexcept = default;

// Writes pcm only on success. It also loads FFmpeg, since the answer depends on the decoders that
// library offers.
bool CompressedWaveStream::SuggestPcm(const uint8_t* fmt, uint32_t fmtSize, WaveFormat& pcm) {
  if (fmtSize < 16) return false;
  WaveFormat src = WaveFormat::Parse(fmt, fmtSize);
  CodecInfo info;
  if (!LookUpCodec(src.formatTag, info) || !SaneSource(src)) return false;
  if (info.packing == Packing::Blocks && SamplesPerBlock(src, fmt, fmtSize, info.id) == 0) return false;
  const FfmpegApi* av = Ffmpeg();
  if (!av || !av->avcodec_find_decoder(info.id)) return false;
  pcm = WaveFormat{};
  pcm.formatTag = kWaveFormatPcm;
  pcm.channels = src.channels;
  pcm.samplesPerSec = src.samplesPerSec;
  pcm.bitsPerSample = 16;
  // For 44100 Hz stereo this is 4 bytes a frame and 176400 bytes a second.
  pcm.blockAlign = uint16_t(2 * src.channels);
  pcm.avgBytesPerSec = src.samplesPerSec * pcm.blockAlign;
  return true;
}

bool CompressedWaveStream::Open(const uint8_t* fmt, uint32_t fmtSize) {
  // Comes first, so a failed Open leaves the stream closed and not on its former source. The new
  // Impl is moved into place only after every step has worked.
  Close();
  WaveFormat pcm;
  if (!SuggestPcm(fmt, fmtSize, pcm)) return false;
  const FfmpegApi& av = *Ffmpeg();  // SuggestPcm has loaded it
  auto impl = std::make_unique<Impl>(av);
  impl->source = WaveFormat::Parse(fmt, fmtSize);
  LookUpCodec(impl->source.formatTag, impl->codec);
  impl->samplesPerBlock = SamplesPerBlock(impl->source, fmt, fmtSize, impl->codec.id);
  const AVCodec* decoder = av.avcodec_find_decoder(impl->codec.id);
  impl->ctx = av.avcodec_alloc_context3(decoder);
  impl->packet = av.av_packet_alloc();
  impl->frame = av.av_frame_alloc();
  if (!impl->ctx || !impl->packet || !impl->frame) return false;
  AVCodecContext* ctx = impl->ctx;
  ctx->sample_rate = int(impl->source.samplesPerSec);
  av.av_channel_layout_default(&ctx->ch_layout, impl->source.channels);
  ctx->block_align = impl->source.blockAlign;
  ctx->bits_per_coded_sample = impl->source.bitsPerSample;
  ctx->bit_rate = int64_t(impl->source.avgBytesPerSec) * 8;
  // Takes no more than the header really holds: an extraSize of 32 in a 30-byte header gives 12.
  uint32_t extra = std::min<uint32_t>(impl->source.extraSize, fmtSize > 18 ? fmtSize - 18 : 0);
  if (extra) {
    // Must come from FFmpeg's allocator because the context frees it, and needs the zeroed padding
    // because decoders may read past the end.
    ctx->extradata = static_cast<uint8_t*>(av.av_mallocz(extra + AV_INPUT_BUFFER_PADDING_SIZE));
    if (!ctx->extradata) return false;
    std::memcpy(ctx->extradata, fmt + 18, extra);
    ctx->extradata_size = int(extra);
  }
  if (av.avcodec_open2(ctx, decoder, nullptr) < 0) {
    TV_DEBUG("sound", "compressed wave: cannot open decoder for tag 0x%04x", impl->source.formatTag);
    return false;
  }
  if (impl->codec.packing == Packing::Parsed) {
    impl->parser = av.av_parser_init(impl->codec.id);
    if (!impl->parser) return false;
  }
  impl_ = std::move(impl);
  return true;
}

void CompressedWaveStream::Close() { impl_.reset(); }
bool CompressedWaveStream::IsOpen() const { return impl_ != nullptr; }
bool CompressedWaveStream::HasHeldOutput() const { return impl_ && impl_->HeldBytes() > 0; }

bool CompressedWaveStream::DestSizeForSource(uint32_t sourceBytes, uint32_t& destBytes) const {
  if (!impl_) return false;
  const WaveFormat& s = impl_->source;
  const uint64_t frameBytes = 2ull * s.channels;
  uint64_t size = 0;
  switch (impl_->codec.packing) {
    case Packing::Blocks: {
      // Rounds up, so a partial last block gets room for a full one: 1500 bytes of 1024-byte mono
      // blocks with 2041 samples count as 2 blocks, 8164 bytes.
      uint64_t blocks = (uint64_t(sourceBytes) + s.blockAlign - 1) / s.blockAlign;
      size = blocks * impl_->samplesPerBlock * frameBytes;
      break;
    }
    case Packing::Samples: {
      // Bytes of one sample of one channel, at least 1 to keep the division valid. Stereo float
      // has 8 / 2 = 4, so 8000 source bytes become 4000.
      uint64_t bytesPerSample = std::max<uint32_t>(1, s.blockAlign / s.channels);
      size = uint64_t(sourceBytes) / bytesPerSample * 2;
      break;
    }
    case Packing::Parsed: {
      // The byte rate is the divisor that turns source bytes into playing time.
      if (s.avgBytesPerSec == 0) return false;
      // Layer 3 frames hold 1152 samples; leave room for two beyond the rate's share.
      size = uint64_t(sourceBytes) * s.samplesPerSec * frameBytes / s.avgBytesPerSec + 2 * 1152 * frameBytes;
      break;
    }
  }
  // An empty or oversized result is refused with destBytes untouched; the limit also makes the
  // cast lossless.
  if (size == 0 || size > 64u * 1024 * 1024) return false;
  destBytes = uint32_t(size);
  return true;
}

// Stops when dst is full or the source has no usable packet left, so the caller has to offer the
// bytes past `consumed` again. With wholeBlocks set, more data is expected and a partial block
// stays unconsumed; without it, the source is taken to end here. False means only that the stream
// is not open.
bool CompressedWaveStream::Convert(const uint8_t* src, uint32_t srcLen, bool wholeBlocks, uint8_t* dst,
                                   uint32_t dstCap, uint32_t& consumed, uint32_t& produced) {
  consumed = produced = 0;
  if (!impl_) return false;
  Impl& m = *impl_;
  // Output held from the last call goes first, which keeps the samples in order.
  produced = m.Drain(dst, dstCap);
  const uint32_t align = m.source.blockAlign;
  while (produced < dstCap) {
    const uint32_t left = srcLen - consumed;
    if (m.codec.packing == Packing::Parsed) {
      if (left == 0) {
        if (!wholeBlocks) {  // the end: flush the parser, then the decoder
          uint8_t* out = nullptr;
          int outSize = 0;
          m.av.av_parser_parse2(m.parser, m.ctx, &out, &outSize, nullptr, 0, AV_NOPTS_VALUE, AV_NOPTS_VALUE, 0);
          if (outSize > 0) m.DecodePacket(out, outSize);
          m.DecodePacket(nullptr, 0);
          produced += m.Drain(dst + produced, dstCap - produced);
        }
        break;
      }
      uint8_t* out = nullptr;
      int outSize = 0;
      int used = m.av.av_parser_parse2(m.parser, m.ctx, &out, &outSize, src + consumed, int(left), AV_NOPTS_VALUE,
                                  AV_NOPTS_VALUE, 0);
      // Gives up the rest of this source but reports it as consumed, so the caller does not offer
      // the same bytes for ever.
      if (used < 0) { consumed = srcLen; break; }
      // The parser may take bytes without returning a frame; it keeps them until a later call
      // completes it.
      consumed += uint32_t(used);
      if (outSize > 0) m.DecodePacket(out, outSize);
    } else {
      uint32_t take;
      if (m.codec.packing == Packing::Blocks) {
        // With 1024-byte blocks and 1500 bytes left, the first pass takes 1024; the other 476 wait
        // if wholeBlocks is set and otherwise go out as a short packet.
        take = left >= align ? align : (wholeBlocks ? 0 : left);
      } else {
        // At most 4096 bytes, rounded down to whole sample frames: with a blockAlign of 6 that is
        // 4092. A tail shorter than one frame is not consumed.
        take = std::min<uint32_t>(left, 4096) / align * align;
      }
      if (take == 0) break;
      m.DecodePacket(src + consumed, int(take));
      consumed += take;
    }
    // Drained after each packet, so decoding stops soon after dst fills and little is left held.
    produced += m.Drain(dst + produced, dstCap - produced);
  }
  return true;
}

}  // namespace tavok::audio
