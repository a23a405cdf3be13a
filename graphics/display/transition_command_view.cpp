/*
 * Binds the transition commands to one engine context: the view holds references into it, so a
 * command's writes reach the engine at once and the view is valid only as long as that context.
 */
#include "graphics/display/transition_command_view.h"

#include "engine/engine_context.h"

namespace tavok {

namespace {

void DropHeldMessage(EngineContext& ctx) { ctx.text.held = HeldMessage{}; }

}  // namespace

TransitionCommandView TransitionCommandViewOf(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  return {d.transition,
          d.filterRequest,
          d.filterKind,
          d.shownPictureCount,
          d.overlayGroups[0],
          ctx.modes,
          ctx.systemData.screenEffect,
          ctx.script.threads[size_t(kSceneThread)],
          {ctx.services, ctx},
          DropHeldMessage};
}

ServiceLink MovieLinkOf(EngineContext& ctx) { return {ctx.services, ctx}; }

}  // namespace tavok
