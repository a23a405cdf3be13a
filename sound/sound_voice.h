#pragma once
// One playing sound: a reader over a file held in memory, a one-second output
// buffer and a worker thread that runs the voice's queued commands in order
// and refills the half of the buffer the play cursor has just left.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/audio/audio_device.h"
#include "sound/event_set.h"
#include "sound/loader.h"
#include "sound/voice_handle.h"
#include "sound/wave_reader.h"

namespace tavok {

// Volume 0..100 as an attenuation in hundredths of a decibel: -(100 - v)^2,
// full level above 100, silence below 0.
int32_t VolumeToAttenuation(float volume);
// Pan -100..100 as -10000..10000: sign(p) * p^2.
int32_t PanToBalance(float pan);

class ISoundVoice {
 public:
  // Ends the worker once the commands already queued have run (a full
  // command ring is drained first).
  virtual ~ISoundVoice() = default;

  virtual bool IsPlaying() = 0;
  virtual bool IsPaused() = 0;
  virtual bool Play(int32_t loopCount, int32_t loopStartFrame) = 0;
  virtual bool PlayLooped(int32_t loopCount, int32_t loopStartFrame) = 0;
  virtual bool Stop() = 0;
  virtual bool TogglePause() = 0;
  virtual bool SetVolume(float volume) = 0;
  virtual bool SetPan(float pan) = 0;
  virtual void WaitIdle() = 0;
};

enum class SoundCommandCode : int32_t {
  Open = 0, Play = 1, Stop = 2, TogglePause = 3, SetVolume = 4, SetPan = 5, End = 7,
};

struct SoundCommand {
  int32_t inUse = 0;
  int32_t code = 0;
  union {
    int32_t i;
    float f;
  } paramA{0};
  int32_t paramB = 0;
};

class CSoundVoice final : public ISoundVoice {
 public:
  static constexpr int kRingSize = 32;
  static constexpr int kEventStart = 32;  // cursor reached byte 0
  static constexpr int kEventHalf = 33;   // cursor reached halfSize

  // The voice's buffer is created on `device` (null: the voice opens but
  // has no output), which must outlive the voice.
  explicit CSoundVoice(audio::AudioDevice* device);
  ~CSoundVoice() override;

  bool IsPlaying() override;
  bool IsPaused() override;
  bool Play(int32_t loopCount, int32_t loopStartFrame) override;
  bool PlayLooped(int32_t loopCount, int32_t loopStartFrame) override;
  bool Stop() override;
  bool TogglePause() override;
  bool SetVolume(float volume) override;
  bool SetPan(float pan) override;
  void WaitIdle() override;

  // Hands the voice its data and queues the Open command.
  bool QueueOpen(std::unique_ptr<ILoader> loader);

  // Diagnostics and deterministic runs: wait until the worker has handled
  // every command and cursor notification it was woken for.
  void WaitSettled() { events_.WaitSettled(); }
  bool IsOpened();
  int32_t BufferVolume();  // attenuation set on the output buffer, 0 without one
  int32_t BufferPan();
  uint32_t BufferPosition();
  // Holds the worker before its next command or refill while the lock lives.
  std::unique_lock<std::mutex> HoldWorker() { return std::unique_lock<std::mutex>(gate_); }

 private:
  bool Queue(SoundCommandCode code, int32_t a, int32_t b);
  bool QueueFloat(SoundCommandCode code, float value);
  void ThreadMain();
  bool Execute(const SoundCommand& command);  // false when the worker must end
  void ExecuteOpen();
  bool CreateOutputBuffer();
  void ExecutePlay(int32_t loopCount, int32_t loopStartFrame);
  void OnCursor(int event);
  void Fill();
  bool DecodeInto(uint8_t* dst, uint32_t length);
  void WriteSilence(uint8_t* dst, uint32_t length) const;
  void StopBuffer();
  void TearDown();

  // Guarded by lock_.
  bool opened_ = false;
  bool playing_ = false;
  bool playPending_ = false;
  bool paused_ = false;
  bool dataEnded_ = false;
  bool stopping_ = false;
  std::mutex lock_;
  uint32_t fillOffset_ = 0;
  uint32_t halfSize_ = 0;    // first half: a whole number of frames
  uint32_t bufferSize_ = 0;  // one second; the second half is the rest
  std::unique_ptr<audio::AudioBuffer> buffer_;
  std::thread thread_;
  EventSet events_;  // 0..31 command slots, 32 and 33 cursor notifications
  std::array<SoundCommand, kRingSize> commands_{};
  int32_t readIndex_ = 0;
  int32_t writeIndex_ = 0;
  std::condition_variable idle_;
  std::unique_ptr<CWaveReader> reader_;
  std::unique_ptr<ILoader> loader_;
  std::mutex gate_;
  audio::AudioDevice* const device_;  // set before the worker starts, never changed
};

// A voice over a sound file in memory (the block must outlive the voice)
// playing on `device`; its data is examined later, on the worker. Null if the
// Open command cannot be queued.
VoiceHandle CreateSoundVoice(audio::AudioDevice* device, const void* data, uint32_t size);

}  // namespace tavok
