#pragma once
// What the transition commands (group 3) read and write of the engine: the
// display's transition record, colour filter request and shown-picture count,
// the message window's sprite, the reading modes (transitionActive is
// written), and, read only, the screen-effect setting and the scene thread.
// The message text is cleared through the text services; the movie command
// needs nothing but the way up to the movie player.
#include <cstdint>

#include "engine/mode_flags.h"
#include "graphics/display/display_state.h"
#include "graphics/display/transition_state.h"
#include "script/script_thread.h"
#include "script/services/service_link.h"

namespace tavok {

struct EngineContext;

struct TransitionCommandView {
  TransitionRecord& transition;
  int32_t& filterRequest;
  int32_t& filterKind;
  int32_t& shownPictureCount;
  CNxSprite* const& messageWindow;  // the first overlay group; null before the display is set up
  ModeFlags& modes;
  const int32_t& screenEffect;      // the player's setting: 2 cuts effects short
  const ScriptThread& sceneThread;
  ServiceLink link;                 // clears the page surface and the message text
  // While jumping to unread text: forgets the message held back for display
  // (the message window's state, which this group may not see).
  void (&dropHeldMessage)(EngineContext&);
};

TransitionCommandView TransitionCommandViewOf(EngineContext& ctx);

// The movie command hands its operands to the movie player.
ServiceLink MovieLinkOf(EngineContext& ctx);

}  // namespace tavok
