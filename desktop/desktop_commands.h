#pragma once
// The desktop commands of the configuration group: a picture from the game
// copied into the player's picture folder and made the desktop background,
// and a sound copied into the music folder and recorded for a desktop event
// in our own per-user file ($XDG_CONFIG_HOME/tavok/event-sounds), since this
// desktop keeps no registry of event sounds. Nothing is shown to the player;
// every failure leaves a debug-log line.
#include <string>

namespace tavok {

struct EngineContext;

// Style 0 centred, 1 tiled, 2 stretched, anything else keeps the desktop's.
bool SetWallpaper(EngineContext& ctx, const std::string& fileName, int style);
bool SetEventSound(EngineContext& ctx, const std::string& eventName, const std::string& fileName,
                   const std::string& folderName);

// The file the event sounds are recorded in (one "event<TAB>path" a line).
std::string EventSoundRecordPath();

// Puts the two commands behind the VM's hooks.
void InstallDesktopCommands(EngineContext& ctx);

}  // namespace tavok
