/*
 * Turns compressed wave data into PCM through two buffers. Read tops up the source buffer from the
 * loader, Convert decodes it into the destination buffer, and Read copies from there until the
 * request is met. Open has to succeed first, since it finds the data chunk, picks the output
 * format and sizes both buffers. Seek empties both and either swaps in a new decoder or drains the
 * old one.
 */
#include "sound/acm_wav_reader.h"

#include <algorithm>
#include <cstring>

#include "common/log.h"

namespace tavok {
namespace {
constexpr uint32_t kMaxFmtChunk = 4096;  // format records with their extra bytes are tiny
// Zero bytes kept behind the source buffer. Read never fills them, so a decoder looking slightly
// past its input stays inside the allocation.
constexpr uint32_t kDecoderReadAhead = 64;
}  // namespace

// A seek can reuse the decoder of a format whose blocks (or samples) each
// decode on their own; GSM 6.10 and MPEG layer 3 carry state from frame to
// frame (and layer 3 is drained at the end of the data), so they get a fresh
// decoder, as at the first pass.
bool CAcmWavFileReader::DecoderKeepsState(uint16_t formatTag) {
  switch (formatTag) {
    case 0x0002:  // MS ADPCM: every block header restarts the predictor
    case 0x0003:  // 32-bit float
    case 0x0006:  // A-law
    case 0x0007:  // mu-law
    case 0x0011:  // IMA ADPCM: every block header restarts the predictor
      return false;
    default: return true;
  }
}

const audio::WaveFormat CAcmWavFileReader::SourceFormat() const {
  return audio::WaveFormat::Parse(sourceFormat_.data(), uint32_t(sourceFormat_.size()));
}

void CAcmWavFileReader::Close() {
  if (streamOpen_) stream_.Close();
  streamOpen_ = false;
  if (loader_) loader_->Close();
}

bool CAcmWavFileReader::Open() {
  if (!loader_) return false;
  RiffHeader header;
  if (!ReadRiffHeader(*loader_, header)) return false;
  if (header.fmtSize < 16 || header.fmtSize > kMaxFmtChunk) {
    TV_DEBUG("sound", "compressed wave: fmt chunk of %u bytes", header.fmtSize);
    return false;
  }
  sourceFormat_.assign(header.fmtSize, 0);
  if (loader_->Read(sourceFormat_.data(), header.fmtSize) != header.fmtSize) return false;
  if (!FindDataChunk(*loader_, header, dataOffset_, dataSize_)) return false;

  const audio::WaveFormat source = SourceFormat();
  if (!audio::CompressedWaveStream::SuggestPcm(sourceFormat_.data(), header.fmtSize, format_)) {
    TV_DEBUG("sound", "compressed wave: no decoder for format tag 0x%04x", source.formatTag);
    return false;
  }
  // The average rate is the divisor of the length below, so a zero has to be refused here.
  if (source.avgBytesPerSec == 0) return false;
  sourceRemaining_ = dataSize_;
  if (!stream_.Open(sourceFormat_.data(), header.fmtSize)) return false;
  streamOpen_ = true;

  const uint32_t align = source.blockAlign;
  // Rounds 16384 up to whole blocks: with 36-byte blocks, 16383 / 36 + 1 = 456 blocks, or 16416
  // bytes.
  sourceBufferSize_ = align * (16383 / align + 1);
  if (!stream_.DestSizeForSource(sourceBufferSize_, destBufferSize_)) {
    stream_.Close();
    streamOpen_ = false;
    return false;
  }
  sourceBuffer_.assign(sourceBufferSize_ + kDecoderReadAhead, 0);
  destBuffer_.assign(destBufferSize_, 0);
  sourcePending_ = destPosition_ = destAvailable_ = 0;
  // The length is worked out from the average rate: 111000 bytes at 11100 bytes per second and
  // 22050 Hz give 220500 frames. The product needs 64 bits.
  lengthFrames_ = uint32_t(uint64_t(source.samplesPerSec) * dataSize_ / source.avgBytesPerSec);
  decodedBytes_ = 0;
  ended_ = false;
  return loader_->Seek(int32_t(dataOffset_), 0) >= 0;
}

void CAcmWavFileReader::Convert() {
  // Read fills the buffer completely while data remains, so a part-filled one means the source has
  // run out.
  const bool finalPiece = sourcePending_ < sourceBufferSize_;
  if (sourcePending_ == 0 && !stream_.HasHeldOutput() && !(finalPiece && sourceRemaining_ == 0)) return;
  uint32_t consumed = 0, produced = 0;
  stream_.Convert(sourceBuffer_.data(), sourcePending_, !finalPiece, destBuffer_.data(), destBufferSize_,
                  consumed, produced);
  // Without output the pending bytes stay put and destAvailable_ stays 0, which Read takes as the
  // end.
  if (produced == 0) return;
  destPosition_ = 0;
  destAvailable_ = produced;
  // Keeps the subtraction below from wrapping. The unused tail then moves to the front, where the
  // next top-up continues it.
  consumed = std::min(consumed, sourcePending_);
  std::memmove(sourceBuffer_.data(), sourceBuffer_.data() + consumed, sourcePending_ - consumed);
  sourcePending_ -= consumed;
}

bool CAcmWavFileReader::Read(void* dst, uint32_t bytes, uint32_t* got) {
  if (!IsOpen() || !streamOpen_) return false;
  auto* out = static_cast<uint8_t*>(dst);
  uint32_t delivered = 0;
  while (delivered < bytes) {
    if (destAvailable_ == 0) {
      const uint32_t n = std::min(sourceRemaining_, sourceBufferSize_ - sourcePending_);
      const uint32_t read = n ? loader_->Read(sourceBuffer_.data() + sourcePending_, n) : 0;
      sourcePending_ += read;
      sourceRemaining_ -= read;
      if (read < n) sourceRemaining_ = 0;  // the block ended early
      Convert();
      if (destAvailable_ == 0) break;
    }
    const uint32_t n = std::min(destAvailable_, bytes - delivered);
    std::memcpy(out + delivered, destBuffer_.data() + destPosition_, n);
    destPosition_ += n;
    destAvailable_ -= n;
    decodedBytes_ += n;
    delivered += n;
  }
  if (got) *got = delivered;
  ended_ = delivered < bytes || (sourceRemaining_ == 0 && sourcePending_ == 0 && destAvailable_ == 0);
  return true;
}

bool CAcmWavFileReader::Seek(uint32_t frame) {
  if (!IsOpen() || !streamOpen_ || frame > GetLength()) return false;
  const audio::WaveFormat source = SourceFormat();
  uint64_t b = uint64_t(frame) * source.avgBytesPerSec / source.samplesPerSec;
  // Decoding can only restart at a block start: byte 11100 with 512-byte blocks becomes 10752.
  b -= b % source.blockAlign;
  if (b > dataSize_) b = dataSize_;
  audio::CompressedWaveStream fresh;
  const bool rebuild = DecoderKeepsState(source.formatTag);
  // The new decoder is opened before the loader moves, so a failure here leaves the current
  // position and decoder in use.
  if (rebuild && !fresh.Open(sourceFormat_.data(), uint32_t(sourceFormat_.size()))) return false;
  if (loader_->Seek(int32_t(dataOffset_ + b), 0) < 0) return false;
  if (rebuild) {
    std::swap(stream_, fresh);
  } else {
    DiscardHeldOutput();
  }
  sourceRemaining_ = dataSize_ - uint32_t(b);
  decodedBytes_ = frame * format_.blockAlign;
  ended_ = false;
  // This also drops whatever DiscardHeldOutput left in the destination buffer.
  sourcePending_ = destPosition_ = destAvailable_ = 0;
  return true;
}

void CAcmWavFileReader::DiscardHeldOutput() {
  uint32_t consumed = 0, produced = 0;
  while (stream_.HasHeldOutput()) {
    stream_.Convert(sourceBuffer_.data(), 0, true, destBuffer_.data(), destBufferSize_, consumed, produced);
    // Stops a decoder that reports held output but delivers none from looping forever.
    if (produced == 0) break;
  }
}

uint32_t CAcmWavFileReader::Tell() const {
  return format_.blockAlign ? decodedBytes_ / format_.blockAlign : 0;
}

}  // namespace tavok
