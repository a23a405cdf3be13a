/*
 * Carries out the scripts' sound commands. A handler with operands reads them, checks that the
 * code did not run out, and passes them to a function that updates the sound state or calls the
 * channel layer. The music and effect functions keep the channel records (name, on, loop) up to
 * date even while jumpToUnread holds off loading and playing. SetNextVoice only records a voice;
 * PlaySetVoiceNow, or the start of a message, loads it later. The row table at the end ties
 * sub-commands to handlers, and RunSoundCommand runs them through it.
 */
#include "sound/sound_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/log.h"
#include "script/command_rows.h"
#include "sound/character_voices.h"
#include "sound/sound_command_view.h"

namespace tavok {
namespace {

using SoundCall = ViewCall<SoundCommandView>;

constexpr size_t kMaxNameOperand = 1024;  // longer names cannot be files anyway

// Copies at most size - 1 bytes over a zeroed buffer, so a name that is too long is cut but still
// ends in a zero.
void StoreName(ChannelName& dest, const std::string& name) {
  dest.fill(0);
  std::memcpy(dest.data(), name.data(), std::min(name.size(), dest.size() - 1));
}

// When this is false, the callers use 0 frames in place of the scripted duration.
bool MusicFadesAllowed(const SoundCommandView& v) {
  return !v.modes.skipMode && !v.modes.fastForward && v.channels.settings.soundEnabled &&
         v.channels.settings.musicEnabled;
}

void ClearWakeups(const SoundCommandView& v) {
  for (MusicWakeup& w : v.musicWakeups) w = MusicWakeup{};
}

void PlayMusic(const SoundCommandView& v, const std::string& name, int loop, int32_t duration) {
  SoundSystem& s = v.channels.sound;
  // Comes before the check for the same name, so wake-ups must be added after the play command,
  // even if the music just goes on.
  ClearWakeups(v);
  s.channelOn[kMusicSlot] = 1;
  s.channelLoop[kMusicSlot] = loop;
  if (name == s.channelNames[kMusicSlot].data()) return;  // the current music goes on
  StoreName(s.channelNames[kMusicSlot], name);
  const int frames = MusicFadesAllowed(v) ? v.modes.FramesFor(duration) : 0;
  // During a jump, the name and marks stored above are the whole effect; nothing is loaded.
  if (v.modes.jumpToUnread) return;
  if (LoadChannel(v.channels, kMusicSlot, name.c_str())) {
    ApplyMusicVolume(v.channels);
    FadeInMusic(v.channels, frames, loop);
  }
}

void StopMusic(const SoundCommandView& v, int32_t duration) {
  SoundSystem& s = v.channels.sound;
  ClearWakeups(v);
  const int frames = MusicFadesAllowed(v) ? v.modes.FramesFor(duration) : 0;
  if (!v.modes.jumpToUnread) FadeOutMusic(v.channels, frames);
  // PlayMusic compares with this name: left in place, it would make a later command for the same
  // music return without starting it.
  s.channelNames[kMusicSlot].fill(0);
  s.channelOn[kMusicSlot] = 0;
  s.channelLoop[kMusicSlot] = 0;
}

// In novel mode the message window keeps the voices with its page's text.
void RecordNovelVoice(const ServiceLink& link, const std::string& name, int first) {
  if (link.services.text.novelMode(link.engine)) link.services.text.recordNovelVoice(link.engine, name.c_str(), first);
}

void SetNextVoice(const SoundCommandView& v, const std::string& name) {
  SoundSystem& s = v.channels.sound;
  s.channelOn[kVoiceSlot] = 1;
  s.channelLoop[kVoiceSlot] = 0;
  StoreName(s.channelNames[kVoiceSlot], name);
  // A new first voice empties the queue, so the commands that queue further voices have to follow
  // this one.
  s.voiceQueuePos = s.voiceQueueCount = 0;
  for (ChannelName& n : s.voiceQueue) n.fill(0);
  RecordNovelVoice(v.link, name, 1);
}

void LoadEffect(const SoundCommandView& v, int n, const std::string& name) {
  if (n < 1 || n > kEffectCount) return;
  SoundSystem& s = v.channels.sound;
  // Effects are numbered from 1 and lie 3 slots up: effect 1 uses slot 4.
  StoreName(s.channelNames[size_t(n + 3)], name);
  s.channelOn[size_t(n + 3)] = 0;
  s.channelLoop[size_t(n + 3)] = 0;
  if (!v.modes.jumpToUnread) LoadChannel(v.channels, n + 3, name.c_str());
}

void StartEffect(const SoundCommandView& v, int n, int loop) {
  if (n < 1 || n > kEffectCount) return;
  SoundSystem& s = v.channels.sound;
  s.channelOn[size_t(n + 3)] = 1;
  s.channelLoop[size_t(n + 3)] = loop;
  if (v.modes.jumpToUnread) return;
  ApplyEffectVolume(v.channels, n);
  PlayEffect(v.channels, n, loop);
}

void EndEffect(const SoundCommandView& v, int n) {
  if (n < 1 || n > kEffectCount) return;
  if (!v.modes.jumpToUnread) StopEffect(v.channels, n);
  // Only the marks are cleared; the channel's name stays, unlike in StopMusic.
  v.channels.sound.channelOn[size_t(n + 3)] = 0;
  v.channels.sound.channelLoop[size_t(n + 3)] = 0;
}

void PlaySetVoiceNow(const SoundCommandView& v) {
  SoundSystem& s = v.channels.sound;
  const int k = FindCharacter(v.characters, s.messageVoiceName.c_str());
  // The old voice stops before the new one loads, so a failed load leaves it stopped and the
  // queue's state unchanged.
  StopVoice(v.channels);
  if (!LoadChannel(v.channels, kVoiceSlot, s.channelNames[kVoiceSlot].data())) return;
  ApplyVoiceVolume(v.channels, k);
  PlayVoice(v.channels);
  s.autoVoiceQueue = 1;
  s.voiceQueuePos = 0;
}

void ReplayBacklogVoices(const SoundCommandView& v, int32_t row) {
  SoundSystem& s = v.channels.sound;
  const ServiceLink& link = v.link;
  if (row < 1 || row > 11) return;
  // Rows count from 1: with entry 5 shown first, row 3 is entry 7. A negative first entry counts
  // as 0.
  const int32_t entry = std::max(0, link.services.text.backlogFirstShownEntry(link.engine)) + row - 1;
  BacklogVoices voices;
  if (!link.services.text.backlogEntryVoices(link.engine, entry, voices)) return;
  const int k = FindCharacter(v.characters, voices.speaker.c_str());
  StopVoice(v.channels);
  if (!LoadChannel(v.channels, kVoiceSlot, voices.firstVoice.c_str())) {
    TV_DEBUG("sound", "backlog row %d: entry %d has no voice to replay (\"%s\")", row, entry,
             voices.firstVoice.c_str());
    return;
  }
  ApplyVoiceVolume(v.channels, k);
  PlayVoice(v.channels);
  TV_DEBUG("sound", "backlog row %d: replaying entry %d, \"%s\" and %zu more", row, entry,
           voices.firstVoice.c_str(), voices.queued.size());
  s.backlogVoiceActive = 1;
  s.backlogVoiceEntry = entry;
  s.backlogVoiceCharacter = k;
  // The entry's first voice is already playing and backlogVoiceNames holds just those after it, so
  // position 0 is the second voice.
  s.backlogVoicePos = 0;
  s.backlogVoiceNames = voices.queued;
  s.backlogVoiceCount = int32_t(voices.queued.size());
}

// Makes the thread wait for effect n, but drops the effect again at once when reading is hurried:
// waitSoundChannel returns to 0 while waiting stays 1. The skipMode and fastForward flags and the
// screenEffect setting hurry only the scene thread; another thread keeps its wait unless
// instantRun is set.
void WaitForEffect(const SoundCommandView& v, ScriptThread& t, int n) {
  const ModeFlags& modes = v.modes;
  t.waiting = 1;
  t.waitSoundChannel = n;
  const bool sceneOrInstant = &t == &v.sceneThread || modes.instantRun;
  const bool hurry = modes.instantRun || modes.skipMode || modes.fastForward || v.channels.settings.screenEffect == 2;
  if (sceneOrInstant && hurry) {
    StopEffect(v.channels, n);
    if (n >= 1 && n <= kEffectCount) v.channels.sound.channelLoop[size_t(n + 3)] = 0;
    t.waitSoundChannel = 0;
  }
}

void QueueVoice(const SoundCommandView& v, const std::string& name) {
  SoundSystem& s = v.channels.sound;
  // With the queue full the voice is not queued, yet it is still recorded for novel mode.
  if (s.voiceQueueCount < kVoiceQueueSize) StoreName(s.voiceQueue[size_t(s.voiceQueueCount++)], name);
  RecordNovelVoice(v.link, name, 0);
}

void AddMusicWakeup(const SoundCommandView& v, ScriptThread& t, int32_t time, int32_t label) {
  if (label < 1 || label > kLabelCount) return;
  for (MusicWakeup& w : v.musicWakeups) {
    if (w.active) continue;
    w.active = 1;
    w.thread = &t;
    w.time = time;
    // Labels count from 1, so label 1 reads labels[0]. The offset is copied now, so a later change
    // to the thread's labels does not move the wake-up.
    w.offset = t.labels[size_t(label - 1)];
    return;
  }
}

// The handlers: operands first, in their row's order; a command cut off does nothing.
int PlayMusicCommand(SoundCall& c) {
  const std::string name = c.in.String(kMaxNameOperand);
  const int loop = c.in.Byte();
  const int32_t duration = c.in.Number();
  if (c.in.Overran()) return 0;
  PlayMusic(c.state, name, loop, duration);
  return 1;
}

int StopMusicCommand(SoundCall& c) {
  const int32_t duration = c.in.Number();
  if (c.in.Overran()) return 0;
  StopMusic(c.state, duration);
  return 1;
}

int SetVoiceCommand(SoundCall& c) {
  const std::string name = c.in.String(kMaxNameOperand);
  if (c.in.Overran()) return 0;
  SetNextVoice(c.state, name);
  return 1;
}

int ClearVoiceCommand(SoundCall& c) {
  ClearSetVoice(c.state.channels.sound);
  return 1;
}

int LoadEffectCommand(SoundCall& c) {
  const int32_t n = c.in.Number();
  const std::string name = c.in.String(kMaxNameOperand);
  if (c.in.Overran()) return 0;
  LoadEffect(c.state, n, name);
  return 1;
}

int PlayEffectCommand(SoundCall& c) {
  const int32_t n = c.in.Number();
  const int loop = c.in.Byte();
  if (c.in.Overran()) return 0;
  StartEffect(c.state, n, loop);
  return 1;
}

int StopEffectCommand(SoundCall& c) {
  const int32_t n = c.in.Number();
  if (c.in.Overran()) return 0;
  EndEffect(c.state, n);
  return 1;
}

int PlayVoiceCommand(SoundCall& c) {
  PlaySetVoiceNow(c.state);
  return 1;
}

int BacklogVoiceCommand(SoundCall& c) {
  const int32_t row = c.in.Number();
  if (c.in.Overran()) return 0;
  ReplayBacklogVoices(c.state, row);
  return 1;
}

int WaitEffectCommand(SoundCall& c) {
  const int32_t n = c.in.Number();
  if (c.in.Overran()) return 0;
  // An effect number out of range starts no wait, and the command still returns 1 so that the
  // thread goes on.
  if (n >= 1 && n <= kEffectCount) WaitForEffect(c.state, c.t, n);
  return 1;
}

int QueueVoiceCommand(SoundCall& c) {
  const std::string name = c.in.String(kMaxNameOperand);
  if (c.in.Overran()) return 0;
  QueueVoice(c.state, name);
  return 1;
}

int TestSoundCommand(SoundCall& c) {
  const int kind = c.in.Byte();
  const int32_t a = c.in.Number();
  const int32_t b = c.in.Number();
  if (c.in.Overran()) return 0;
  PlayTestSound(c.state.channels, c.state.testSounds, kind, a, b);
  return 1;
}

int CharacterTestCommand(SoundCall& c) {
  const int32_t character = c.in.Number();
  const int32_t x = c.in.Number();
  const int32_t y = c.in.Number();
  const int32_t z = c.in.Number();
  if (c.in.Overran()) return 0;
  PlayCharacterTestVoice(c.state.channels, c.state.characters, character, x, y, z);
  return 1;
}

int TestEndCommand(SoundCall& c) {
  ReleaseChannel(c.state.channels, kTestSlot);
  return 1;
}

int WakeupCommand(SoundCall& c) {
  const int32_t time = c.in.Number();
  const int32_t label = c.in.Number();
  if (c.in.Overran()) return 0;
  AddMusicWakeup(c.state, c.t, time, label);
  return 1;
}

// Each TAVOK_COMMAND entry of the included list becomes one row, without its summary. A new
// command needs an entry there and its handler defined above this table.
constexpr CommandRow kRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) \
  {sub, mnemonic, signature, BindHandler<&SoundCommandViewOf, &handler>()},
#include "script/commands/sound_commands.inc"
#undef TAVOK_COMMAND
};
constexpr CommandRowIndex kIndex = IndexRows(kRows, commands::kGroupSound);

}  // namespace

int RunSoundCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  return RunCommandRows(ctx, t, slot, kSoundRowGroup);
}

// The header's extern declaration gives this const object external linkage, which
// InstallSoundCommands in another source file relies on.
const CommandRowGroup kSoundRowGroup{&RunSoundCommand, &kIndex, "sound"};

}  // namespace tavok
