#pragma once
// What the sound commands (group 6) see of the engine: the channels, the
// reading flags that cut fades and hold off loads, the character table that
// sets a voice's level, the test sounds' files, the music wake-ups, the scene
// thread (its effect waits end at once while skipping) and the text services
// (novel-mode voices, the backlog's entries). The selector that binds it is
// in sound_command_view.cpp.
#include <array>

#include "engine/mode_flags.h"
#include "script/script_state.h"
#include "script/services/service_link.h"
#include "sound/channels.h"

namespace tavok {

struct EngineContext;

struct SoundCommandView {
  SoundChannels channels;
  const ModeFlags& modes;
  const CharacterTable& characters;
  const std::array<ScriptName, 4>& testSounds;
  std::array<MusicWakeup, kMusicWakeupCount>& musicWakeups;
  const ScriptThread& sceneThread;  // T7
  ServiceLink link;
};

SoundCommandView SoundCommandViewOf(EngineContext& ctx);

}  // namespace tavok
