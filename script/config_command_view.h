#pragma once
// What the configuration commands (group 1) see of the engine. Most of them
// fill the configuration record alone (StateCall<ScriptConfig>); the rest
// touch the script state beside it, the archives, the system-menu routines
// and the services above the VM (ConfigCommandView), or the player's
// settings with the font chooser (SettingsView). The selectors that bind
// them to an engine are in config_command_view.cpp.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "archive/archive_state.h"
#include "engine/mode_flags.h"
#include "save/system_data.h"
#include "script/command_rows.h"
#include "script/script_runner.h"
#include "script/script_state.h"
#include "script/services/service_link.h"

namespace tavok {

class Platform;
struct EngineContext;

struct ConfigCommandView {
  ScriptState& script;  // names, scene variables, characters, slot page, the configuration
  const ModeFlags& modes;
  ArchiveState& archives;
  std::array<uint32_t, 8>& systemMenuEntries;  // routine offsets in the system-menu script
  ServiceLink link;
  ScriptRunner runner;
};

// The font chooser: a drop-down of the installed faces the platform draws.
struct FontChooserView {
  ScriptConfig& config;                      // where it is shown
  SystemData& settings;                      // the player's face
  Platform* platform;                        // none: nothing is drawn
  const std::vector<std::string>& fontNames;  // filled by the text services' font list
  ServiceLink link;
};

// The player's settings as a script changes them (sub-command 28).
struct SettingsView {
  SystemData& settings;
  ModeFlags& modes;                // the frame rate follows the effects setting
  int32_t& currentMessageUnread;   // skipping all text makes the message count as read
  int32_t& menuFullScreen;         // the menu bar's check mark
  FontChooserView fontChooser;     // its selected line may become the face
};

// The group's rows by sub-opcode, with the handlers bound to these views.
extern const CommandRowIndex kConfigCommandRows;

// Most configuration commands fill the game's configuration record alone.
ScriptConfig& ConfigOf(EngineContext& ctx);
ConfigCommandView ConfigViewOf(EngineContext& ctx);
FontChooserView FontChooserViewOf(EngineContext& ctx);
SettingsView SettingsViewOf(EngineContext& ctx);

}  // namespace tavok
