#include "sound/sound_voice.h"

#include <cstring>

#include "common/log.h"
#include "sound/reader_select.h"

namespace tavok {

int32_t VolumeToAttenuation(float volume) {
  if (volume > 100.0f) return 0;
  if (volume < 0.0f) return -10000;
  const double d = 100.0 - double(volume);
  return -int32_t(d * d);
}

int32_t PanToBalance(float pan) {
  if (pan > 100.0f) return 10000;
  if (pan < -100.0f) return -10000;
  const double p = double(pan);
  return int32_t(p < 0 ? -(p * p) : p * p);
}

CSoundVoice::CSoundVoice(audio::AudioDevice* device) : device_(device) {
  thread_ = std::thread(&CSoundVoice::ThreadMain, this);
}

CSoundVoice::~CSoundVoice() {
  // Only the owner queues commands, so once the ring has drained the end fits.
  while (!Queue(SoundCommandCode::End, 0, 0)) WaitIdle();
  thread_.join();
}

void VoiceDeleter::operator()(ISoundVoice* voice) const { delete voice; }

bool CSoundVoice::Queue(SoundCommandCode code, int32_t a, int32_t b) {
  std::lock_guard lock(lock_);
  SoundCommand& slot = commands_[writeIndex_];
  if (slot.inUse) {
    TV_DEBUG("sound", "voice %p: command ring full, command %d dropped", static_cast<void*>(this), int(code));
    return false;
  }
  slot.inUse = 1;
  slot.code = int32_t(code);
  slot.paramA.i = a;
  slot.paramB = b;
  events_.Signal(writeIndex_);
  writeIndex_ = (writeIndex_ + 1) % kRingSize;
  return true;
}

bool CSoundVoice::QueueFloat(SoundCommandCode code, float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return Queue(code, bits, 0);
}

bool CSoundVoice::IsPlaying() {
  std::lock_guard lock(lock_);
  return playing_ || playPending_;
}

bool CSoundVoice::IsPaused() {
  std::lock_guard lock(lock_);
  return paused_ || playPending_;
}

bool CSoundVoice::Play(int32_t loopCount, int32_t loopStartFrame) {
  {
    std::lock_guard lock(lock_);
    playPending_ = true;
  }
  if (Queue(SoundCommandCode::Play, loopCount, loopStartFrame)) return true;
  std::lock_guard lock(lock_);  // refused: nothing will clear the flag
  playPending_ = false;
  return false;
}

bool CSoundVoice::PlayLooped(int32_t loopCount, int32_t loopStartFrame) { return Play(loopCount, loopStartFrame); }
bool CSoundVoice::Stop() { return Queue(SoundCommandCode::Stop, 0, 0); }
bool CSoundVoice::TogglePause() { return Queue(SoundCommandCode::TogglePause, 0, 0); }
bool CSoundVoice::SetVolume(float volume) { return QueueFloat(SoundCommandCode::SetVolume, volume); }
bool CSoundVoice::SetPan(float pan) { return QueueFloat(SoundCommandCode::SetPan, pan); }

bool CSoundVoice::QueueOpen(std::unique_ptr<ILoader> loader) {
  {
    std::lock_guard lock(lock_);
    loader_ = std::move(loader);
  }
  return Queue(SoundCommandCode::Open, 0, 0);
}

void CSoundVoice::WaitIdle() {
  std::unique_lock lock(lock_);
  idle_.wait(lock, [this] { return readIndex_ == writeIndex_ && !commands_[readIndex_].inUse; });
}

bool CSoundVoice::IsOpened() {
  std::lock_guard lock(lock_);
  return opened_;
}

int32_t CSoundVoice::BufferVolume() {
  std::lock_guard lock(lock_);
  return buffer_ ? buffer_->GetVolume() : 0;
}

int32_t CSoundVoice::BufferPan() {
  std::lock_guard lock(lock_);
  return buffer_ ? buffer_->GetPan() : 0;
}

uint32_t CSoundVoice::BufferPosition() {
  std::lock_guard lock(lock_);
  return buffer_ ? buffer_->GetCurrentPosition() : 0;
}

void CSoundVoice::ThreadMain() {
  for (bool running = true; running;) {
    const int event = events_.WaitAny();
    std::lock_guard hold(gate_);
    std::lock_guard lock(lock_);
    if (event == kEventStart || event == kEventHalf) {
      OnCursor(event);
      continue;
    }
    // A command event: run what is queued, in queue order. The slot whose
    // event fired need not be the one at readIndex once the ring has wrapped;
    // running every queued command keeps no command waiting on a spent event.
    while (running && commands_[readIndex_].inUse) {
      const SoundCommand command = commands_[readIndex_];
      running = Execute(command);
      commands_[readIndex_] = SoundCommand{};
      readIndex_ = (readIndex_ + 1) % kRingSize;
    }
    if (readIndex_ == writeIndex_) idle_.notify_all();
  }
  std::lock_guard lock(lock_);
  TearDown();
}

bool CSoundVoice::Execute(const SoundCommand& command) {
  switch (SoundCommandCode(command.code)) {
    case SoundCommandCode::Open: ExecuteOpen(); break;
    case SoundCommandCode::Play:
      if (opened_) ExecutePlay(command.paramA.i, command.paramB);
      playPending_ = false;
      break;
    case SoundCommandCode::Stop:
      if (opened_ && playing_) {
        StopBuffer();
      }
      break;
    case SoundCommandCode::TogglePause:
      if (opened_ && playing_) {
        if (paused_) {
          buffer_->Play(true);
          paused_ = false;
        } else {
          buffer_->Stop();
          paused_ = true;
        }
      }
      break;
    case SoundCommandCode::SetVolume:
      if (opened_) buffer_->SetVolume(VolumeToAttenuation(command.paramA.f));
      break;
    case SoundCommandCode::SetPan:
      if (opened_) buffer_->SetPan(PanToBalance(command.paramA.f));
      break;
    case SoundCommandCode::End: return false;
  }
  return true;
}

void CSoundVoice::ExecuteOpen() {
  reader_.reset();
  if (!loader_) return;
  reader_ = ChooseReader(*loader_);
  if (!reader_) {
    TV_DEBUG("sound", "voice %p: data is neither RIFF/WAVE nor Ogg", static_cast<void*>(this));
    return;
  }
  loader_->Seek(0, 0);
  reader_->SetLoader(loader_.release());
  if (!reader_->Open()) {
    TV_DEBUG("sound", "voice %p: reader could not open the data", static_cast<void*>(this));
    return;
  }
  opened_ = CreateOutputBuffer();
}

bool CSoundVoice::CreateOutputBuffer() {
  audio::AudioDevice* device = device_;
  if (!device) {
    TV_DEBUG("sound", "voice %p: no sound device open", static_cast<void*>(this));
    return false;
  }
  const audio::WaveFormat& format = reader_->Format();
  // The buffer holds one second. Half a second is not always a whole number
  // of frames (16-bit sound at 11,025 Hz): the notification that splits the
  // buffer sits on the last whole frame before the middle, and the second
  // half takes the frame or so left over.
  const uint32_t frameBytes = format.blockAlign ? format.blockAlign : 1;
  bufferSize_ = format.avgBytesPerSec;
  halfSize_ = format.avgBytesPerSec / 2 / frameBytes * frameBytes;
  buffer_ = device->CreateBuffer(format, bufferSize_);
  if (!buffer_ || halfSize_ == 0) {
    TV_DEBUG("sound", "voice %p: no output buffer for %u bytes a second in frames of %u bytes",
             static_cast<void*>(this), format.avgBytesPerSec, unsigned(format.blockAlign));
    buffer_.reset();
    return false;
  }
  buffer_->SetCurrentPosition(0);
  buffer_->SetVolume(0);
  buffer_->SetPan(0);
  std::vector<audio::BufferNotification> positions = {
      {0, [this] { events_.Signal(kEventStart); }},
      {halfSize_, [this] { events_.Signal(kEventHalf); }},
  };
  if (!buffer_->SetNotificationPositions(std::move(positions))) {
    buffer_.reset();
    return false;
  }
  return true;
}

void CSoundVoice::ExecutePlay(int32_t loopCount, int32_t loopStartFrame) {
  reader_->Seek(0);
  buffer_->Stop();
  buffer_->SetCurrentPosition(0);
  fillOffset_ = 0;
  playing_ = true;
  paused_ = stopping_ = dataEnded_ = false;
  reader_->loopCount = loopCount;
  reader_->loopStartFrame = loopStartFrame;
  // Events left from an earlier run must not refill the half just written.
  events_.Reset(kEventStart);
  events_.Reset(kEventHalf);
  Fill();
  if (!buffer_->Play(true)) playing_ = false;
}

void CSoundVoice::StopBuffer() {
  buffer_->Stop();
  playing_ = paused_ = stopping_ = dataEnded_ = false;
}

void CSoundVoice::OnCursor(int event) {
  if (!opened_ || !playing_) return;  // a notification that came after a stop
  if (stopping_) {
    StopBuffer();
    return;
  }
  if (dataEnded_) stopping_ = true;
  fillOffset_ = event == kEventStart ? halfSize_ : 0;
  Fill();
}

void CSoundVoice::Fill() {
  audio::AudioBuffer::Region region;
  const uint32_t length = fillOffset_ == 0 ? halfSize_ : bufferSize_ - halfSize_;
  if (!buffer_->Lock(fillOffset_, length, region)) {
    TV_DEBUG("sound", "voice %p: buffer lock failed at %u", static_cast<void*>(this), fillOffset_);
    return;
  }
  if (dataEnded_) {
    WriteSilence(region.part1, region.bytes1);
    WriteSilence(region.part2, region.bytes2);
  } else {
    if (region.bytes1) dataEnded_ = DecodeInto(region.part1, region.bytes1);
    if (region.bytes2) dataEnded_ = DecodeInto(region.part2, region.bytes2);
  }
  buffer_->Unlock(region);
}

bool CSoundVoice::DecodeInto(uint8_t* dst, uint32_t length) {
  const uint32_t frameBytes = reader_->Format().blockAlign ? reader_->Format().blockAlign : 1;
  uint32_t done = 0;
  bool afterSeek = false;
  uint32_t passBytes = 0;  // what the pass since the last loop jump has given
  while (done < length) {
    uint32_t got = 0;
    if (!reader_->Read(dst + done, length - done, &got)) got = 0;
    if (got == 0) {
      int32_t loops = reader_->loopCount;
      // A pass after a jump to the loop start that gave no whole frame (an
      // empty loop section, data without one frame, a reader that fails
      // there) would be restarted for ever: the sound ends instead.
      if (afterSeek && passBytes < frameBytes) {
        TV_DEBUG("sound", "voice %p: loop pass from frame %d gave %u bytes, no whole frame; the sound ends",
                 static_cast<void*>(this), reader_->GetLoopStart(), passBytes);
        loops = 0;
      }
      // A whole pass from the loop start is in dst already, and every further
      // pass gives the same bytes: copy them instead of seeking and decoding
      // again (a loop of a few frames would cost a seek per few frames).
      while (afterSeek && loops != 0 && length - done >= passBytes) {
        std::memcpy(dst + done, dst + done - passBytes, passBytes);
        done += passBytes;
        if (loops > 0) --loops;
      }
      reader_->loopCount = loops;
      if (loops == 0) {
        WriteSilence(dst + done, length - done);
        return true;
      }
      if (done == length) break;  // the next fill jumps to the loop start
      if (loops > 0) reader_->loopCount = loops - 1;
      if (!reader_->Seek(uint32_t(reader_->GetLoopStart()))) {
        TV_DEBUG("sound", "voice %p: cannot return to loop start frame %d; the sound ends",
                 static_cast<void*>(this), reader_->GetLoopStart());
        WriteSilence(dst + done, length - done);
        return true;
      }
      afterSeek = true;
      passBytes = 0;
      continue;
    }
    passBytes += got;
    done += got;
  }
  return false;
}

void CSoundVoice::WriteSilence(uint8_t* dst, uint32_t length) const {
  if (!dst || !length) return;
  const bool eightBit = reader_ && reader_->Format().bitsPerSample == 8;
  std::memset(dst, eightBit ? 0x80 : 0, length);
}

void CSoundVoice::TearDown() {
  if (opened_ && playing_) StopBuffer();
  buffer_.reset();  // unregisters from the device, so no notification follows
  reader_.reset();
  loader_.reset();
  opened_ = false;
}

VoiceHandle CreateSoundVoice(audio::AudioDevice* device, const void* data, uint32_t size) {
  VoiceHandle voice(new CSoundVoice(device));
  if (!static_cast<CSoundVoice*>(voice.get())->QueueOpen(std::make_unique<CMemoryLoader>(data, size))) return nullptr;
  return voice;
}

}  // namespace tavok
