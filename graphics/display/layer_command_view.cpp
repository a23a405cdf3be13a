/*
 * Gathers what one layer command needs from the engine context; the record members are references,
 * so writes through them change the engine's own state.
 */
#include "graphics/display/layer_command_view.h"

#include "engine/engine_context.h"

namespace tavok {

LayerCommandView LayerCommandViewOf(EngineContext& ctx) {
  return {ctx.display.layers,
          ctx.display.drawRequests,
          ctx.display.saveSummary,
          ctx.script.parallelSlots,
          ctx.script.threads[size_t(kSceneThread)],
          ctx.modes,
          ctx.systemData.screenEffect,
          ctx.script.config.colourTable,
          {ctx.services, ctx}};
}

}  // namespace tavok
