/*
 * Decodes Ogg Vorbis data to PCM by lending the loader to libvorbisfile through four callbacks.
 * Open has to succeed before Read or Seek can work: it checks the stream, fills format_ and sets
 * fileOpen_, which tells whether file_ holds a decoder to clear. Read, Seek and Tell then share
 * the decoder's position, which the last two count in frames.
 */
#include "sound/ogg_reader.h"

#include <cstring>

#include "common/log.h"

namespace tavok {
namespace {

size_t ReadCallback(void* dst, size_t size, size_t count, void* source) {
  auto* loader = static_cast<ILoader*>(source);
  const uint64_t want = uint64_t(size) * count;
  if (want == 0) return 0;
  const uint32_t bytes = want > UINT32_MAX ? UINT32_MAX : uint32_t(want);
  return loader->Read(dst, bytes);
}

int SeekCallback(void* source, ogg_int64_t offset, int whence) {
  auto* loader = static_cast<ILoader*>(source);
  // Values 0, 1 and 2 of whence pass unchanged as the loader's origins. An offset outside 32 bits
  // is refused, since the cast below would turn it into a different position.
  if (whence < 0 || whence > 2 || offset < INT32_MIN || offset > INT32_MAX) return -1;
  return loader->Seek(int32_t(offset), whence) < 0 ? -1 : 0;
}

int CloseCallback(void* source) { return static_cast<ILoader*>(source)->Close(); }

long TellCallback(void* source) { return long(static_cast<ILoader*>(source)->Tell()); }

}  // namespace

COggFileReader::COggFileReader() { std::memset(&file_, 0, sizeof file_); }

COggFileReader::~COggFileReader() { Close(); }

void COggFileReader::Close() {
  if (fileOpen_) ov_clear(&file_);  // closes the loader through the callback
  fileOpen_ = false;
  if (loader_) loader_->Close();
}

bool COggFileReader::Open() {
  if (!loader_ || loader_->Seek(0, 0) != 0) return false;
  const ov_callbacks callbacks{ReadCallback, SeekCallback, CloseCallback, TellCallback};
  if (ov_open_callbacks(loader_.get(), &file_, nullptr, 0, callbacks) < 0) {
    TV_DEBUG("sound", "ogg: not an Ogg Vorbis stream");
    std::memset(&file_, 0, sizeof file_);
    return false;
  }
  fileOpen_ = true;
  const vorbis_info* info = ov_info(&file_, -1);
  if (!ov_seekable(&file_) || !info || info->channels < 1 || info->channels > 8 || info->rate < 1 ||
      info->rate > 384000) {
    TV_DEBUG("sound", "ogg: stream not seekable or without a usable format");
    ov_clear(&file_);
    fileOpen_ = false;
    return false;
  }
  format_ = {};
  format_.formatTag = audio::kWaveFormatPcm;
  format_.channels = uint16_t(info->channels);
  format_.samplesPerSec = uint32_t(info->rate);
  format_.bitsPerSample = 16;
  // Two bytes per sample: stereo gives 4 bytes a frame, and at 44100 Hz 176400 bytes a second.
  format_.blockAlign = uint16_t(2 * info->channels);
  format_.avgBytesPerSec = format_.samplesPerSec * format_.blockAlign;
  const ogg_int64_t total = ov_pcm_total(&file_, -1);
  lengthFrames_ = total < 0 ? 0 : (total > UINT32_MAX ? UINT32_MAX : uint32_t(total));
  ended_ = false;
  return true;
}

bool COggFileReader::Read(void* dst, uint32_t bytes, uint32_t* got) {
  if (!fileOpen_) return false;
  auto* out = static_cast<char*>(dst);
  uint32_t delivered = 0;
  while (delivered < bytes) {
    int section = 0;
    const uint32_t want = bytes - delivered;
    const long n = ov_read(&file_, out + delivered, int(want > INT32_MAX ? INT32_MAX : want), 0, 2, 1, &section);
    if (n < 1) {
      if (n < 0) TV_DEBUG("sound", "ogg: decoding error %ld at frame %u", n, Tell());
      // Set on a decoding error as well as at the end; bytes delivered before it still count. A
      // request that stops exactly on the last frame leaves the flag false until the next Read
      // gets nothing.
      ended_ = true;
      break;
    }
    delivered += uint32_t(n);
  }
  if (got) *got = delivered;
  return true;
}

bool COggFileReader::Seek(uint32_t frame) {
  if (!fileOpen_ || ov_pcm_seek(&file_, ogg_int64_t(frame)) != 0) return false;
  // Seeking back from the end makes the stream readable again; a failed seek leaves the flag
  // alone.
  ended_ = false;
  return true;
}

uint32_t COggFileReader::Tell() const {
  if (!fileOpen_) return 0;
  const ogg_int64_t t = ov_pcm_tell(const_cast<OggVorbis_File*>(&file_));
  return t < 0 ? 0 : uint32_t(t);
}

}  // namespace tavok
