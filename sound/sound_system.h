#pragma once
// The sound model as the engine sees it: sixteen channel slots (0 test
// sound, 1 music, 2 voice, 3 reserved, 4-11 effects 1-8), their loaded data
// and levels, the music fades and the music clock, and the voice queues of
// the current message. The operations are in sound/channels.h.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/pcm_wave_file.h"
#include "sound/voice_handle.h"

namespace tavok {


struct EngineContext;

inline constexpr int kSoundSlots = 16;
inline constexpr int kTestSlot = 0;
inline constexpr int kMusicSlot = 1;
inline constexpr int kVoiceSlot = 2;
inline constexpr int kReservedVoiceSlot = 3;
inline constexpr int kFirstEffectSlot = 4;  // effect n lives in slot n + 3
inline constexpr int kEffectCount = 8;
inline constexpr int kVoiceQueueSize = 10;
inline constexpr int kChannelNameBytes = 32;  // 31 bytes and a terminator
inline constexpr float kFadeFloor = 38.0f;    // music fades start and end here

using ChannelName = std::array<char, kChannelNameBytes>;

struct SoundSystem {
  uint32_t musicTime = 0;      // ms the music has played since it started, pauses excluded
  uint32_t musicLastTick = 0;  // clock reading of the last accounting
  // What the null device plays goes into this file when one is given
  // (--audio-out). Declared before the device, which writes into it.
  std::unique_ptr<audio::PcmWaveFile> recording;
  // The output device, open from OpenSoundSystem to CloseSoundSystem. It is
  // declared before the voices so that it outlives them: a voice's buffer
  // lives on the device.
  std::unique_ptr<audio::AudioDevice> device;
  std::array<VoiceHandle, kSoundSlots> voices;
  std::array<std::vector<uint8_t>, kSoundSlots> data;  // each slot's file, kept while its voice lives
  std::array<float, kSoundSlots> volume{};              // last level set by the channel rule

  int32_t fadeInActive = 0, fadeInCounter = 0, fadeInFrames = 0;
  float fadeInFrom = kFadeFloor, fadeInTarget = 0, fadeInDelta = 0;
  int32_t fadeOutActive = 0, fadeOutCounter = 0, fadeOutFrames = 0;
  float fadeOutFrom = 0, fadeOutTo = kFadeFloor, fadeOutDelta = 0;

  // Channel state saved with a game (the save owner may move these).
  std::array<ChannelName, kSoundSlots> channelNames{};
  std::array<int32_t, kSoundSlots> channelOn{};
  std::array<int32_t, kSoundSlots> channelLoop{};

  // Voices of the current message and of a replayed backlog entry.
  int32_t voiceQueuePos = 0, voiceQueueCount = 0;
  std::array<ChannelName, kVoiceQueueSize> voiceQueue{};
  int32_t backlogVoicePos = 0, backlogVoiceCount = 0;
  int32_t autoVoiceQueue = 0;
  int32_t backlogVoiceActive = 0, backlogVoiceEntry = 0, backlogVoiceCharacter = -1;
  std::vector<std::string> backlogVoiceNames;  // the replayed entry's further voices

  // The current message's speaker as the voices see it (the message window
  // sets both through StartMessageVoice / SetMessageSpeaker): the name
  // matched against the character table and the character found (-1: none).
  std::string messageVoiceName;
  int32_t speakerIndex = -1;

};

}  // namespace tavok
