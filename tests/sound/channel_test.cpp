// Channels and group 6 on a headless engine with the virtual clock: loose
// sound files in a temporary game folder, commands run from real bytecode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "common/bytes.h"
#include "engine/engine_context.h"
#include "platform/headless/headless_platform.h"
#include "sound/channels.h"
#include "sound/character_voices.h"
#include "sound/sound_commands.h"
#include "sound/sound_voice.h"
#include "tests/sound/sound_test_util.h"

namespace tavok {
namespace {

using namespace soundtest;

// Builds the bytes of one group-6 command after its group byte.
class Code {
 public:
  // The sub-opcode comes first and the calls that follow append operands in the order they are
  // chained, which must be the order the command reads them. Code(4).N(1).S("effect.wav") gives 1
  // + 5 + 4 + 10 = 20 bytes.
  explicit Code(uint8_t sub) { w_.U8(sub); }
  // Tag 0 marks a literal number, so the value is used as it stands and not looked up in a
  // variable.
  Code& N(int32_t v) { w_.U8(0); w_.I32(v); return *this; }
  Code& B(uint8_t v) { w_.U8(v); return *this; }
  // The length goes in front and no terminating zero is written.
  Code& S(const std::string& s) { w_.U32(uint32_t(s.size())); w_.Bytes(s.data(), s.size()); return *this; }
  std::vector<uint8_t> Bytes() { return w_.Data(); }

 private:
  ByteWriter w_;
};

class ChannelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
    // The tests name sound files without a folder, so the working directory has to be the
    // temporary one for the engine to find them. TearDown changes it back for the tests that
    // follow.
    ASSERT_EQ(chdir(dir_.Path("").c_str()), 0);
    WriteFile("music.wav", MakeRampWave(2, 8000, 16000));  // two seconds
    WriteFile("other.wav", MakeRampWave(2, 8000, 16000));
    WriteFile("voice.wav", MakeRampWave(1, 8000, 2400));   // 0.3 s
    WriteFile("voice2.wav", MakeRampWave(1, 8000, 2400));
    WriteFile("effect.wav", MakeRampWave(1, 8000, 1600));
    ctx_ = std::make_unique<EngineContext>();
    platform_ = std::make_unique<HeadlessPlatform>(std::make_unique<VirtualClock>(1000));
    ctx_->platform = platform_.get();
    ctx_->modes.engineState = kModeGame;
    // At 30 frames a second a frame is about 33 ms, the step Frame() takes. The fade lengths in
    // the tests rely on it: 330 ms is 10 frames and 3300 ms is 100.
    ctx_->modes.framesPerSecond = 30;
    ASSERT_TRUE(OpenSoundSystem(*ctx_));
    InstallSoundCommands(*ctx_);
  }
  void TearDown() override {
    // Closing the audio shuts down the sound system inside the context, so it has to come while
    // both the platform and the context still exist.
    platform_->CloseAudio();
    platform_.reset();
    ctx_.reset();
    ASSERT_EQ(chdir(oldDir_), 0);
  }

  void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the whole file is on
    // disk before the function returns.
    std::ofstream(dir_.Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                           std::streamsize(bytes.size()));
  }

  int Run(Code code, ScriptThread* thread = nullptr) {
    // Without a thread given, the scene thread is used, and its code, cursor and running flag are
    // overwritten. A test that watches the cursor must therefore reset it after its last Run.
    ScriptThread& t = thread ? *thread : Thread(ctx_->script, kSceneThread);
    auto bytes = std::make_shared<std::vector<uint8_t>>(code.Bytes());
    t.code = bytes;
    t.codeSize = uint32_t(bytes->size());
    t.cursor = 0;
    t.running = 1;
    const int ok = RunSoundCommand(*ctx_, t, 0);
    // Holds for refused and ignored commands too: one that returns early without reading its
    // operands would leave the cursor in the middle and make the thread decode the rest as a new
    // command.
    EXPECT_EQ(t.cursor, t.codeSize) << "operands not read as laid out";
    return ok;
  }

  // One tick's sound steps, 33 ms apart.
  void Frame() {
    // Time moves first so that the later steps see the new moment. The music clock is updated
    // before the wakeups, which compare against it; the other way round a wakeup would fire one
    // frame late.
    platform_->clock().Sleep(33);
    PumpSoundOutput(*ctx_);
    UpdateMusicClock(*ctx_);
    StepMusicFades(*ctx_, ctx_->modes.fastForward);
    StepVoiceQueues(*ctx_);
    FireMusicWakeups(*ctx_);
  }

  // An empty slot gives null, because a dynamic_cast of a null pointer is null.
  CSoundVoice* VoiceIn(int slot) { return dynamic_cast<CSoundVoice*>(ctx_->soundSystem.voices[size_t(slot)].get()); }
  int32_t Attenuation(int slot) {
    CSoundVoice* v = VoiceIn(slot);
    if (!v) return 1;  // no voice: never a valid attenuation
    // Waits for the voice to settle before the volume is read, so the value does not depend on
    // timing.
    v->WaitIdle();
    return v->BufferVolume();
  }

  TempDir dir_;
  char oldDir_[4096];
  std::unique_ptr<EngineContext> ctx_;
  std::unique_ptr<HeadlessPlatform> platform_;
};

// The expected levels follow base + span x (own level + 1) x (master + 1) x (third level + 1) x
// 0.001. Music and effects use 55 and 45 with a third factor of 11: at the default levels of 4
// that is 55 + 45 x 5 x 5 x 11 x 0.001 = 67.375. Voices use 65 and 35, and the third factor is the
// character's: 65 + 35 x 5 x 5 x 5 x 0.001 = 69.375.
TEST_F(ChannelTest, DefaultLevelsAndTheVolumeRule) {
  SoundSystem& s = ctx_->soundSystem;
  ASSERT_TRUE(LoadChannel(*ctx_, kMusicSlot, "music.wav"));
  ApplyMusicVolume(*ctx_);
  EXPECT_FLOAT_EQ(s.volume[kMusicSlot], 67.375f);
  EXPECT_EQ(Attenuation(kMusicSlot), VolumeToAttenuation(67.375f));
  ASSERT_TRUE(LoadChannel(*ctx_, kVoiceSlot, "voice.wav"));
  ApplyVoiceVolume(*ctx_, 0);
  EXPECT_FLOAT_EQ(s.volume[kVoiceSlot], 69.375f);
  ASSERT_TRUE(LoadChannel(*ctx_, 4, "effect.wav"));
  // Effects are numbered from 1 and start at slot 4, so effect n lives in slot n + 3.
  ApplyEffectVolume(*ctx_, 1);
  EXPECT_FLOAT_EQ(s.volume[4], 67.375f);

  ctx_->systemData.masterVolume = ctx_->systemData.effectVolume = 10;
  ApplyEffectVolume(*ctx_, 1);
  // With both levels at 10 the rule gives 55 + 45 x 11 x 11 x 11 x 0.001 = 114.895. The volume is
  // stored above 100, but the output gets attenuation 0, its loudest value.
  EXPECT_NEAR(s.volume[4], 114.895f, 1e-3);
  EXPECT_EQ(Attenuation(4), 0);
  ctx_->systemData.masterVolume = ctx_->systemData.effectVolume = 0;
  ApplyEffectVolume(*ctx_, 1);
  // Levels of 0 are not silence: 55 + 45 x 1 x 1 x 11 x 0.001 = 55.495. Silence takes levels of
  // -1, which give volume 0 and attenuation -10000 instead of the base of 55.
  EXPECT_NEAR(s.volume[4], 55.495f, 1e-4);
  EXPECT_EQ(Attenuation(4), VolumeToAttenuation(55.495f));
  SetChannelVolume(*ctx_, 4, -1, -1, -1, false);
  EXPECT_EQ(s.volume[4], 0.0f);
  EXPECT_EQ(Attenuation(4), -10000);
}

TEST_F(ChannelTest, MusicFadesInOverTenFramesAndOutOverTen) {
  SoundSystem& s = ctx_->soundSystem;
  ASSERT_EQ(Run(Code(0).S("music.wav").B(1).N(330)), 1);  // 330 ms = 10 frames at 30 fps
  ASSERT_TRUE(s.fadeInActive);
  EXPECT_EQ(s.fadeInFrames, 10);
  // A fade starts from level 38, not from silence, and rises in equal steps of the level: after 5
  // of 10 frames it stands at 38 + 29.375 x 5 / 10 = 52.6875.
  EXPECT_EQ(Attenuation(kMusicSlot), VolumeToAttenuation(38));
  for (int frame = 1; frame <= 10; ++frame) {
    Frame();
    EXPECT_EQ(Attenuation(kMusicSlot), VolumeToAttenuation(38 + (67.375f - 38) * frame / 10)) << frame;
  }
  EXPECT_EQ(Attenuation(kMusicSlot), VolumeToAttenuation(67.375f));
  // The tenth frame reaches the full level but leaves the fade active; the frame after it clears
  // the flag. The fade out below has the same extra frame before the voice is released.
  EXPECT_TRUE(s.fadeInActive);
  Frame();
  EXPECT_FALSE(s.fadeInActive);
  EXPECT_TRUE(VoiceIn(kMusicSlot)->IsPlaying());

  ASSERT_EQ(Run(Code(1).N(330)), 1);
  EXPECT_TRUE(s.fadeOutActive);
  for (int frame = 1; frame <= 10; ++frame) {
    Frame();
    ASSERT_NE(VoiceIn(kMusicSlot), nullptr) << frame;
  }
  Frame();
  EXPECT_EQ(VoiceIn(kMusicSlot), nullptr) << "a fade of 10 frames ends on frame 11";
  EXPECT_EQ(s.channelOn[kMusicSlot], 0);
  EXPECT_EQ(s.channelNames[kMusicSlot][0], 0);
}

TEST_F(ChannelTest, HeldButtonFinishesAFadeNextFrame) {
  ASSERT_EQ(Run(Code(0).S("music.wav").B(0).N(3300)), 1);
  Frame();
  // The flag is handed to StepMusicFades, which then completes a fade of 100 frames in a single
  // step: a fade in jumps to its full level, a fade out releases the voice.
  ctx_->modes.fastForward = 1;
  Frame();
  EXPECT_FALSE(ctx_->soundSystem.fadeInActive);
  EXPECT_EQ(Attenuation(kMusicSlot), VolumeToAttenuation(67.375f));
  ctx_->modes.fastForward = 0;
  ASSERT_EQ(Run(Code(1).N(3300)), 1);
  Frame();
  ctx_->modes.fastForward = 1;
  Frame();
  EXPECT_EQ(VoiceIn(kMusicSlot), nullptr);
}

TEST_F(ChannelTest, ZeroFramesStartAndStopAtOnce) {
  ASSERT_EQ(Run(Code(0).S("music.wav").B(0).N(0)), 1);
  // A length of 0 never sets the fade flag, so no later frame is needed to bring the music to its
  // level or to release it.
  EXPECT_FALSE(ctx_->soundSystem.fadeInActive);
  EXPECT_EQ(Attenuation(kMusicSlot), VolumeToAttenuation(67.375f));
  EXPECT_TRUE(VoiceIn(kMusicSlot)->IsPlaying());
  ASSERT_EQ(Run(Code(1).N(0)), 1);
  EXPECT_EQ(VoiceIn(kMusicSlot), nullptr);
}

TEST_F(ChannelTest, SameMusicNameChangesNothing) {
  ASSERT_EQ(Run(Code(0).S("music.wav").B(1).N(0)), 1);
  // The pointer is kept to show below that the same voice object goes on playing and was not
  // loaded again.
  CSoundVoice* first = VoiceIn(kMusicSlot);
  for (int i = 0; i < 10; ++i) Frame();
  const uint32_t played = ctx_->soundSystem.musicTime;
  EXPECT_GT(played, 250u);
  // Asking for the music that already plays keeps the voice, its clock and its level, and the
  // requested fade of 1000 ms is not started. Only the loop flag takes the new value.
  ASSERT_EQ(Run(Code(0).S("music.wav").B(0).N(1000)), 1);
  EXPECT_EQ(VoiceIn(kMusicSlot), first);
  EXPECT_EQ(ctx_->soundSystem.musicTime, played);
  EXPECT_FALSE(ctx_->soundSystem.fadeInActive);
  EXPECT_EQ(ctx_->soundSystem.channelLoop[kMusicSlot], 0) << "the loop flag is still recorded";
  ASSERT_EQ(Run(Code(0).S("other.wav").B(0).N(0)), 1);
  EXPECT_NE(VoiceIn(kMusicSlot), nullptr);
  // A different name does replace the music, and its clock starts again from zero, which matters
  // to wakeups timed against it.
  EXPECT_EQ(ctx_->soundSystem.musicTime, 0u);
}

TEST_F(ChannelTest, MusicOffStillPlaysAtLevelZeroAndStopsWithoutFade) {
  // Switched-off music is still loaded and run, with volume 0. Both the fade in and the fade out
  // are skipped although 1000 ms are asked for each time.
  ctx_->systemData.musicEnabled = 0;
  ASSERT_EQ(Run(Code(0).S("music.wav").B(1).N(1000)), 1);
  ASSERT_NE(VoiceIn(kMusicSlot), nullptr);
  EXPECT_FALSE(ctx_->soundSystem.fadeInActive);
  EXPECT_EQ(ctx_->soundSystem.volume[kMusicSlot], 0.0f);
  EXPECT_EQ(Attenuation(kMusicSlot), -10000);
  EXPECT_TRUE(VoiceIn(kMusicSlot)->IsPlaying());
  ASSERT_EQ(Run(Code(1).N(1000)), 1);
  EXPECT_EQ(VoiceIn(kMusicSlot), nullptr);
}

TEST_F(ChannelTest, MusicQuieterThanTheFadeFloorStopsAtOnce) {
  ASSERT_EQ(Run(Code(0).S("music.wav").B(1).N(0)), 1);
  SetChannelVolume(*ctx_, kMusicSlot, 0, 0, 0, false);  // level 55.045
  // Set directly, because levels of 0 or more never give less than 55. At 20 the music is already
  // below the 38 where a fade would end, so there is nothing to fade and the voice is released in
  // the call itself.
  ctx_->soundSystem.volume[kMusicSlot] = 20;
  FadeOutMusic(*ctx_, 10);
  EXPECT_EQ(VoiceIn(kMusicSlot), nullptr);
}

TEST_F(ChannelTest, DisabledCharacterVoiceIsNotPlayedWhileADisabledEffectPlaysSilently) {
  CharacterTable& table = ctx_->script.characters;
  table.characterCount = 2;
  std::strcpy(table.characters[0].name.data(), "Aoi");
  std::strcpy(table.characters[1].name.data(), "Ren");
  ctx_->systemData.characterVoiceEnabled[1] = 0;
  // Sub 2 only sets the voice of the coming message; StartMessageVoice later decides by the
  // speaker whether it is heard. For Ren it returns the character index 1 although his voice is
  // disabled and the slot stays empty.
  ASSERT_EQ(Run(Code(2).S("voice.wav")), 1);
  EXPECT_EQ(StartMessageVoice(*ctx_, "Ren"), 1);
  EXPECT_EQ(VoiceIn(kVoiceSlot), nullptr);
  EXPECT_FALSE(IsVoicePlaying(*ctx_));

  // A disabled effect is treated differently from a disabled voice: it is loaded and counts as
  // playing, so a script that waits for it keeps its timing, but its attenuation is -10000.
  ctx_->systemData.effectEnabled = 0;
  ASSERT_EQ(Run(Code(4).N(2).S("effect.wav")), 1);
  ASSERT_EQ(Run(Code(5).N(2).B(0)), 1);
  ASSERT_NE(VoiceIn(5), nullptr);
  EXPECT_TRUE(IsEffectPlaying(*ctx_, 2));
  EXPECT_EQ(Attenuation(5), -10000);
}

TEST_F(ChannelTest, SpeakersMatchNamesAliasesAndOtherwiseSkipTheCharacterFactor) {
  CharacterTable& table = ctx_->script.characters;
  table.characterCount = 3;
  std::strcpy(table.characters[0].name.data(), "Aoi");
  std::strcpy(table.characters[1].name.data(), "Ren");
  std::strcpy(table.characters[1].aliases[1].data(), "???");
  table.characters[1].aliasCount = 2;
  std::strcpy(table.characters[2].aliases[0].data(), "Mio");  // beyond its alias count
  // Aliases past the count are ignored even when they hold text, so "Mio" finds nobody until the
  // empty name below matches it.
  table.characters[2].aliasCount = 0;
  std::strcpy(table.characters[2].name.data(), "Kai");
  EXPECT_EQ(FindCharacter(ctx_->script.characters, "Aoi"), 0);
  EXPECT_EQ(FindCharacter(ctx_->script.characters, "???"), 1);
  EXPECT_EQ(FindCharacter(ctx_->script.characters, "Kai"), 2);
  EXPECT_EQ(FindCharacter(ctx_->script.characters, "Mio"), -1);
  table.characters[1].name.fill(0);  // an empty name matches every speaker
  EXPECT_EQ(FindCharacter(ctx_->script.characters, "Mio"), 1);
  // Any text in the name ends the match with every speaker, which "Nobody" needs below to remain
  // unknown.
  table.characters[1].name[0] = 'R';

  ctx_->systemData.characterVoiceVolume[0] = 0;
  ASSERT_EQ(Run(Code(2).S("voice.wav")), 1);
  EXPECT_EQ(StartMessageVoice(*ctx_, "Nobody"), -1);
  ASSERT_NE(VoiceIn(kVoiceSlot), nullptr);
  EXPECT_TRUE(IsVoicePlaying(*ctx_));
  // An unknown speaker has no character level, so the third factor is 11, as for a level of 10: 65
  // + 9.625 = 74.625. Character 0's level of 0, set above, must not leak in.
  EXPECT_FLOAT_EQ(ctx_->soundSystem.volume[kVoiceSlot], 65 + 35 * 5 * 5 * 11 * 0.001f);
}

TEST_F(ChannelTest, TwoWakeupsDueTogetherFireOnConsecutiveFrames) {
  ScriptThread& t = Thread(ctx_->script, kSceneThread);
  // Label ids start at 1 and the array at 0, so label 1 is labels[0].
  t.labels[0] = 111;
  t.labels[1] = 222;
  ASSERT_EQ(Run(Code(14).N(0).N(1)), 1);
  ASSERT_EQ(Run(Code(14).N(0).N(2)), 1);
  ASSERT_EQ(Run(Code(14).N(0).N(2049)), 1);  // no such label: nothing
  // Puts the thread to sleep as if it were waiting on a message. A wakeup must undo all of it: set
  // the cursor to the label, start the thread, end its wait and close the message.
  t.running = 0;
  t.waiting = 1;
  ctx_->modes.messageActive = 1;
  Frame();
  EXPECT_EQ(t.cursor, 111u);
  EXPECT_EQ(t.running, 1);
  EXPECT_EQ(t.waiting, 0);
  EXPECT_EQ(ctx_->modes.messageActive, 0);
  // Cleared so that the next jump can be told from the last. One wakeup fires per frame; if both
  // fired in one, the second would overwrite the first one's cursor. On the third frame the cursor
  // stays 0, as label 2049 added no entry.
  t.cursor = 0;
  Frame();
  EXPECT_EQ(t.cursor, 222u);
  t.cursor = 0;
  Frame();
  EXPECT_EQ(t.cursor, 0u);
}

TEST_F(ChannelTest, WakeupWaitsForTheMusicClock) {
  ScriptThread& t = Thread(ctx_->script, kSceneThread);
  t.labels[4] = 555;
  ASSERT_EQ(Run(Code(0).S("music.wav").B(1).N(0)), 1);
  // The time operand counts tenths of a second, so 5 means 500 ms of music, not of the engine's
  // clock.
  ASSERT_EQ(Run(Code(14).N(5).N(5)), 1);  // half a second of music
  t.cursor = 0;
  int frames = 0;
  while (t.cursor != 555 && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_GE(ctx_->soundSystem.musicTime, 500u);
  // Fifteen frames give 495 ms, still short, and sixteen give 528. The wakeup is thus at most one
  // frame late, hence the limit of 500 + 33.
  EXPECT_LE(ctx_->soundSystem.musicTime, 533u);
  EXPECT_EQ(frames, 16);  // 16 x 33 ms is the first count past 500
}

TEST_F(ChannelTest, EffectWaitAndItsHurriedForm) {
  // Sub 4 only loads the effect into its slot; sub 5 starts it, and its byte is the loop flag.
  ASSERT_EQ(Run(Code(4).N(1).S("effect.wav")), 1);
  ASSERT_EQ(Run(Code(5).N(1).B(0)), 1);
  ScriptThread& scene = Thread(ctx_->script, kSceneThread);
  ASSERT_EQ(Run(Code(9).N(1)), 1);
  // The wait is only noted on the thread by effect number; the service checked below tells whether
  // that effect still plays.
  EXPECT_EQ(scene.waitSoundChannel, 1);
  EXPECT_TRUE(ctx_->services.sound.soundChannelPlaying(*ctx_, 1));
  int frames = 0;
  // The file is 200 ms long, about 6 frames, but its end shows only after 15 or 16 frames, 495 to
  // 528 ms. Code that waits on a short sound has to expect this delay.
  while (ctx_->services.sound.soundChannelPlaying(*ctx_, 1) && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_GE(frames, 15);  // the 0.2 s effect ends when the cursor reaches the silent half
  EXPECT_LE(frames, 16);

  ASSERT_EQ(Run(Code(5).N(1).B(1)), 1);
  // While skipping, sub 9 sets no wait. It also clears the loop flag and stops the looping effect,
  // which would otherwise never reach an end.
  ctx_->modes.skipMode = 1;
  ASSERT_EQ(Run(Code(9).N(1)), 1);
  EXPECT_EQ(scene.waitSoundChannel, 0);
  EXPECT_EQ(ctx_->soundSystem.channelLoop[4], 0);
  VoiceIn(4)->WaitIdle();
  EXPECT_FALSE(IsEffectPlaying(*ctx_, 1));
}

// Each engine owns its output device: a second engine in the process opens
// its own, and closing it leaves the first engine's voices playing on time.
TEST_F(ChannelTest, EnginesInOneProcessDoNotShareTheirDevice) {
  // The clocks start 4 seconds apart and run separately, so any state shared between the engines
  // would show up in the timing of the first one's effect.
  auto otherPlatform = std::make_unique<HeadlessPlatform>(std::make_unique<VirtualClock>(5000));
  auto other = std::make_unique<EngineContext>();
  other->platform = otherPlatform.get();
  ASSERT_TRUE(OpenSoundSystem(*other));
  ASSERT_NE(other->soundSystem.device, nullptr);
  EXPECT_NE(other->soundSystem.device.get(), ctx_->soundSystem.device.get());

  ASSERT_EQ(Run(Code(4).N(1).S("effect.wav")), 1);
  ASSERT_EQ(Run(Code(5).N(1).B(0)), 1);
  ASSERT_TRUE(LoadChannel(*other, kFirstEffectSlot, "effect.wav"));
  PlayEffect(*other, 1, 0);
  otherPlatform->clock().Sleep(1000);  // the other engine's clock runs far ahead
  // Pumping the second engine plays out its own effect only. The first engine's clock has not
  // moved, so its effect still has its full length ahead.
  PumpSoundOutput(*other);
  otherPlatform->CloseAudio();  // runs CloseSoundSystem on the other engine only
  EXPECT_EQ(other->soundSystem.device, nullptr);
  ASSERT_NE(ctx_->soundSystem.device, nullptr);

  int frames = 0;
  while (IsEffectPlaying(*ctx_, 1) && frames < 100) {
    Frame();
    ++frames;
  }
  EXPECT_GE(frames, 15);  // as on an engine alone: the 0.2 s effect ends at the silent half
  EXPECT_LE(frames, 16);
}

TEST_F(ChannelTest, VoiceQueuePlaysInOrderAtClicksAndByItself) {
  ASSERT_EQ(Run(Code(2).S("voice.wav")), 1);
  ASSERT_EQ(Run(Code(10).S("voice2.wav")), 1);
  ASSERT_EQ(Run(Code(10).S("missing.wav")), 1);
  // Eleven names are offered in all: voice2, the missing file and nine more. Ten fit, and the
  // command still succeeds for the one dropped.
  for (int i = 0; i < 9; ++i) ASSERT_EQ(Run(Code(10).S("voice2.wav")), 1);
  EXPECT_EQ(ctx_->soundSystem.voiceQueueCount, 10) << "a full queue drops the name";
  StartMessageVoice(*ctx_, "");
  EXPECT_TRUE(IsVoicePlaying(*ctx_));
  EXPECT_TRUE(PlayNextQueuedVoice(*ctx_));
  EXPECT_EQ(ctx_->soundSystem.voiceQueuePos, 1);
  // The missing file uses up its place in the queue: the call returns true and the position moves
  // on, so a bad name cannot block the voices after it.
  EXPECT_TRUE(PlayNextQueuedVoice(*ctx_));
  EXPECT_FALSE(IsVoicePlaying(*ctx_)) << "a missing file leaves the channel empty";

  // Sub 7 plays the set voice and lets the queue run by itself.
  ASSERT_EQ(Run(Code(7)), 1);
  EXPECT_EQ(ctx_->soundSystem.autoVoiceQueue, 1);
  EXPECT_EQ(ctx_->soundSystem.voiceQueuePos, 0);
  int frames = 0;
  // Position 1 is reached when the set voice ends and position 2 when the first queued one does;
  // the second entry is the missing file, so the channel is empty at that point.
  while (ctx_->soundSystem.voiceQueuePos < 2 && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(ctx_->soundSystem.voiceQueuePos, 2);
  EXPECT_GE(frames, 15) << "the next voice waits for the first to end";

  // Stopped from outside (a mode change, the jump to unread text), the voice
  // takes the running queue with it: no further voice starts by itself.
  while (!IsVoicePlaying(*ctx_) && frames < 200) {  // past the missing file
    Frame();
    ++frames;
  }
  ASSERT_TRUE(IsVoicePlaying(*ctx_));
  // The position is noted to show that it no longer moves. The 30 frames that follow are 990 ms,
  // long enough for a 0.3 s voice to end and a running queue to start the next.
  const int32_t reached = ctx_->soundSystem.voiceQueuePos;
  ctx_->services.sound.stopVoice(*ctx_);
  EXPECT_EQ(ctx_->soundSystem.autoVoiceQueue, 0);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_FALSE(IsVoicePlaying(*ctx_));
  EXPECT_EQ(ctx_->soundSystem.voiceQueuePos, reached);

  // Stopping through the service leaves the channel marked as on, with its name kept. Sub 3 goes
  // further and clears both.
  ASSERT_EQ(ctx_->soundSystem.channelOn[kVoiceSlot], 1);
  ASSERT_EQ(Run(Code(3)), 1);
  EXPECT_EQ(ctx_->soundSystem.channelOn[kVoiceSlot], 0);
  EXPECT_EQ(ctx_->soundSystem.channelNames[kVoiceSlot][0], 0);
}

TEST_F(ChannelTest, CommandBoundsAndFailures) {
  // An unknown sub-opcode returns 0, which reports failure to the caller. An operand out of range
  // is different: the commands below read all their operands, change nothing and return 1, so a
  // wrong number in a script does not end its thread.
  EXPECT_EQ(Run(Code(15)), 0);
  EXPECT_EQ(Run(Code(200)), 0);
  // Effects run from 1 to 8, so 9 and 0 are just outside at either end.
  EXPECT_EQ(Run(Code(4).N(9).S("effect.wav")), 1);
  EXPECT_EQ(Run(Code(4).N(0).S("effect.wav")), 1);
  for (int slot = 0; slot < kSoundSlots; ++slot) EXPECT_EQ(VoiceIn(slot), nullptr);
  EXPECT_EQ(Run(Code(5).N(9).B(1)), 1);
  EXPECT_EQ(Run(Code(8).N(12)), 1);
  EXPECT_EQ(Run(Code(11).B(4).N(3).N(3)), 1);
  EXPECT_EQ(Run(Code(12).N(65).N(3).N(3).N(3)), 1);
  EXPECT_EQ(VoiceIn(kTestSlot), nullptr);
  EXPECT_EQ(Run(Code(4).N(1).S("nothing-here.wav")), 1) << "a missing file does not stop the thread";
  EXPECT_EQ(VoiceIn(4), nullptr);

  // A command cut off in its operands does nothing and fails.
  ScriptThread& t = Thread(ctx_->script, kSceneThread);
  std::vector<uint8_t> cut = Code(0).S("music.wav").Bytes();
  // Takes three bytes off the last number, leaving its tag and one byte of the value. Run() is not
  // used here because it expects the operands to be read to the end.
  cut.resize(cut.size() - 3);
  t.code = std::make_shared<std::vector<uint8_t>>(cut);
  t.codeSize = uint32_t(cut.size());
  t.cursor = 0;
  EXPECT_EQ(RunSoundCommand(*ctx_, t, 0), 0);
  // The name was complete in the bytes, yet nothing was loaded: the operands have to be read in
  // full before the command acts.
  EXPECT_EQ(VoiceIn(kMusicSlot), nullptr);
}

TEST_F(ChannelTest, TestSoundsUseTheDialogValues) {
  std::strcpy(ctx_->script.config.testSoundNames[1].data(), "voice.wav");
  // The byte is an index from 0, so 1 picks the name set above. The two numbers, 2 and 4, enter
  // the rule as 3 x 5, and the factor of 11 gives 65 + 5.775 = 70.775; the stored settings play no
  // part.
  ASSERT_EQ(Run(Code(11).B(1).N(2).N(4)), 1);
  ASSERT_NE(VoiceIn(kTestSlot), nullptr);
  EXPECT_FLOAT_EQ(ctx_->soundSystem.volume[kTestSlot], 65 + 35 * 3 * 5 * 11 * 0.001f);
  EXPECT_TRUE(VoiceIn(kTestSlot)->IsPlaying());
  ASSERT_EQ(Run(Code(13)), 1);
  EXPECT_EQ(VoiceIn(kTestSlot), nullptr);

  // A character's test voice: its own file, at the voice rule's level of the three sliders.
  std::strcpy(ctx_->script.characters.characters[1].testVoice.data(), "voice.wav");
  // Characters are numbered from 1 here, so 2 means characters[1]. The levels 1, 4 and 9 become 2
  // x 5 x 10, which gives 65 + 3.5 = 68.5.
  ASSERT_EQ(Run(Code(12).N(2).N(1).N(4).N(9)), 1);
  ASSERT_NE(VoiceIn(kTestSlot), nullptr);
  EXPECT_FLOAT_EQ(ctx_->soundSystem.volume[kTestSlot], 65 + 35 * 2 * 5 * 10 * 0.001f);
  EXPECT_TRUE(VoiceIn(kTestSlot)->IsPlaying());
}

TEST_F(ChannelTest, PauseAllChannelsAndRestoreAfterLoad) {
  ASSERT_EQ(Run(Code(0).S("music.wav").B(1).N(0)), 1);
  ASSERT_EQ(Run(Code(4).N(3).S("effect.wav")), 1);
  ASSERT_EQ(Run(Code(5).N(3).B(1)), 1);
  Frame();
  PauseAllChannels(*ctx_, true);
  EXPECT_TRUE(VoiceIn(kMusicSlot)->IsPaused());
  EXPECT_TRUE(VoiceIn(6)->IsPaused());
  const uint32_t played = ctx_->soundSystem.musicTime;
  // Frames still pass and the engine's clock still runs; only the music clock stands still, so a
  // wakeup timed to the music cannot fire during a pause.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(ctx_->soundSystem.musicTime, played) << "paused time does not count";
  PauseAllChannels(*ctx_, false);
  EXPECT_FALSE(VoiceIn(kMusicSlot)->IsPaused());

  // A loaded game brings its music and looping effects back.
  for (int slot = 0; slot < kSoundSlots; ++slot) ReleaseChannel(*ctx_, slot);
  // Works only because releasing a channel frees its voice but keeps the recorded name and loop
  // state, from which the voices are loaded and started again. A release that cleared them would
  // leave a loaded game silent.
  RestoreChannels(*ctx_);
  ASSERT_NE(VoiceIn(kMusicSlot), nullptr);
  EXPECT_TRUE(VoiceIn(kMusicSlot)->IsPlaying());
  ASSERT_NE(VoiceIn(6), nullptr);
  EXPECT_TRUE(IsEffectPlaying(*ctx_, 3));
}

TEST_F(ChannelTest, TheBacklogScreenPausesOnlyThePlayingEffects) {
  ASSERT_EQ(Run(Code(0).S("music.wav").B(1).N(0)), 1);
  ASSERT_EQ(Run(Code(4).N(3).S("effect.wav")), 1);
  ASSERT_EQ(Run(Code(5).N(3).B(1)), 1);
  // Effect 5 sits in slot 8 with a voice that is not playing, which tells a loaded channel from a
  // running one.
  ASSERT_EQ(Run(Code(4).N(5).S("effect.wav")), 1);  // loaded, never started
  Frame();
  PausePlayingEffects(*ctx_);
  EXPECT_FALSE(VoiceIn(kMusicSlot)->IsPaused()) << "the music goes on";
  EXPECT_TRUE(VoiceIn(6)->IsPaused());
  ASSERT_NE(VoiceIn(8), nullptr);
  EXPECT_FALSE(VoiceIn(8)->IsPaused()) << "an effect that was not playing is left alone";
  // One call resumes whatever was paused, so leaving the screen needs no list of the effects that
  // were stopped.
  PauseAllChannels(*ctx_, false);  // leaving the screen
  EXPECT_FALSE(VoiceIn(6)->IsPaused());
  EXPECT_TRUE(IsEffectPlaying(*ctx_, 3));
}

// A backlog of two entries, standing in for the text subsystem's.
bool TwoEntryBacklog(EngineContext&, int32_t entry, BacklogVoices& out) {
  // Refusing an entry outside 0 and 1 is how the replay command learns that the row clicked on has
  // nothing behind it.
  if (entry < 0 || entry > 1) return false;
  out.speaker = entry == 1 ? "Ren" : "Aoi";
  out.firstVoice = "voice.wav";
  out.queued = {"voice2.wav", "voice.wav"};
  return true;
}
int32_t FirstShownIsZero(EngineContext&) { return -3; }  // clamped to 0

// The services are plain function pointers that cannot carry captured state, so the recorder has
// to write to a global.
std::vector<std::pair<std::string, int>> g_novelVoices;
void RecordNovelVoice(EngineContext&, const char* name, int first) { g_novelVoices.emplace_back(name, first); }
int NovelModeOn(EngineContext&) { return 1; }

TEST_F(ChannelTest, BacklogRowReplaysTheEntryAndItsQueuedVoicesInTheBacklogScreen) {
  CharacterTable& table = ctx_->script.characters;
  table.characterCount = 2;
  std::strcpy(table.characters[0].name.data(), "Aoi");
  std::strcpy(table.characters[1].name.data(), "Ren");
  TextServices& text = ctx_->services.text;
  text.backlogEntryVoices = &TwoEntryBacklog;
  text.backlogFirstShownEntry = &FirstShownIsZero;
  // The replay belongs to the backlog screen, so the mode has to be set before sub 8 runs.
  ctx_->modes.engineState = kModeBacklog;
  // Rows count from 1 and the first shown entry is taken as 0, so row r means entry r - 1: row 3
  // asks for entry 2 and is refused, row 2 finds Ren's entry 1.
  ASSERT_EQ(Run(Code(8).N(3)), 1);  // entry 2 does not exist
  EXPECT_EQ(ctx_->soundSystem.backlogVoiceActive, 0);
  ASSERT_EQ(Run(Code(8).N(2)), 1);
  EXPECT_EQ(ctx_->soundSystem.backlogVoiceActive, 1);
  EXPECT_EQ(ctx_->soundSystem.backlogVoiceEntry, 1);
  EXPECT_EQ(ctx_->soundSystem.backlogVoiceCharacter, 1);
  // Counts only the queued voices; the entry's first voice is started at once and is not part of
  // the queue.
  EXPECT_EQ(ctx_->soundSystem.backlogVoiceCount, 2);
  EXPECT_TRUE(IsVoicePlaying(*ctx_));
  int frames = 0;
  while (ctx_->soundSystem.backlogVoicePos < 2 && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(ctx_->soundSystem.backlogVoicePos, 2);
  // Reaching position 2 takes two endings, of the first voice and of the first queued one, at no
  // less than 15 frames each.
  EXPECT_GE(frames, 30) << "each voice waits for the one before it";
}

// A voice replayed from the backlog is heard at the level the voice channel
// gives its speaker, the level the story played it at, not a fixed one.
TEST_F(ChannelTest, AReplayedVoicePlaysAtTheVoiceChannelsLevel) {
  CharacterTable& table = ctx_->script.characters;
  table.characterCount = 2;
  std::strcpy(table.characters[0].name.data(), "Aoi");
  std::strcpy(table.characters[1].name.data(), "Ren");
  SystemData& d = ctx_->systemData;
  d.soundEnabled = d.voiceEnabled = 1;
  d.characterVoiceEnabled[0] = d.characterVoiceEnabled[1] = 1;
  d.masterVolume = 8;
  d.voiceVolume = 6;
  d.characterVoiceVolume[0] = 10;
  d.characterVoiceVolume[1] = 3;  // Ren is turned down
  TextServices& text = ctx_->services.text;
  text.backlogEntryVoices = &TwoEntryBacklog;
  text.backlogFirstShownEntry = &FirstShownIsZero;

  ASSERT_EQ(Run(Code(2).S("voice.wav")), 1);  // Ren's line as the story plays it
  ctx_->services.sound.startMessageVoice(*ctx_, "Ren");
  // By the voice rule Ren stands at 65 + 35 x 7 x 9 x 4 x 0.001 = 73.82, while Aoi, with a level
  // of 10, gets 65 + 35 x 7 x 9 x 11 x 0.001 = 89.255. The gap is wide enough for a fixed replay
  // level to fail one of the checks.
  const float storyLevel = ctx_->soundSystem.volume[kVoiceSlot];
  const int32_t storyAttenuation = Attenuation(kVoiceSlot);
  ASSERT_LT(storyAttenuation, 0) << "turned down: the output is attenuated";
  // Stops the story's voice first, so that what plays afterwards can only come from the replay.
  StopVoice(*ctx_);

  ctx_->modes.engineState = kModeBacklog;
  ASSERT_EQ(Run(Code(8).N(2)), 1);  // row 2: Ren's entry
  ASSERT_TRUE(IsVoicePlaying(*ctx_));
  EXPECT_FLOAT_EQ(ctx_->soundSystem.volume[kVoiceSlot], storyLevel);
  EXPECT_EQ(Attenuation(kVoiceSlot), storyAttenuation);
  // Given while Ren's voice still plays: the new row takes over the channel and its level is
  // worked out again for the new speaker.
  ASSERT_EQ(Run(Code(8).N(1)), 1);  // row 1: Aoi, at full character level
  EXPECT_GT(ctx_->soundSystem.volume[kVoiceSlot], storyLevel);
  EXPECT_GT(Attenuation(kVoiceSlot), storyAttenuation);
}

TEST_F(ChannelTest, NovelModeRecordsTheVoicesOfTheMessage) {
  // The list outlives a single test, so entries from an earlier run have to go.
  g_novelVoices.clear();
  ctx_->services.text.novelMode = &NovelModeOn;
  ctx_->services.text.recordNovelVoice = &RecordNovelVoice;
  ASSERT_EQ(Run(Code(2).S("voice.wav")), 1);
  ASSERT_EQ(Run(Code(10).S("voice2.wav")), 1);
  // The number is 1 for the voice set by sub 2 and 0 for one queued by sub 10. Both are recorded
  // when the command runs, before any message has started them.
  const std::vector<std::pair<std::string, int>> expected = {{"voice.wav", 1}, {"voice2.wav", 0}};
  EXPECT_EQ(g_novelVoices, expected);
}

TEST_F(ChannelTest, ConfigurationLevelChangesReachThePlayingChannels) {
  ASSERT_EQ(Run(Code(0).S("music.wav").B(1).N(0)), 1);
  ASSERT_EQ(Run(Code(4).N(8).S("effect.wav")), 1);
  // Looped so that the effect is still playing when the level changes.
  ASSERT_EQ(Run(Code(5).N(8).B(1)), 1);
  ctx_->systemData.musicVolume = 10;
  ctx_->systemData.effectVolume = 0;
  // The mask selects what is updated: 1 is the music and 4 the effects. The music rises to 55 +
  // 27.225 = 82.225 and effect 8, in slot 11, drops to 55 + 2.475 = 57.475, without either being
  // restarted.
  ctx_->services.sound.applyVolumes(*ctx_, 1 | 4);
  EXPECT_FLOAT_EQ(ctx_->soundSystem.volume[kMusicSlot], 55 + 45 * 11 * 5 * 11 * 0.001f);
  EXPECT_FLOAT_EQ(ctx_->soundSystem.volume[11], 55 + 45 * 1 * 5 * 11 * 0.001f);
  EXPECT_EQ(Attenuation(11), VolumeToAttenuation(55 + 45 * 1 * 5 * 11 * 0.001f));
}

}  // namespace
}  // namespace tavok
