#pragma once
// What the layer commands (group 2) read and write of the engine: the layer
// records, the draw requests and the save's picture texts, the parallel
// slots' layer marks, and, read only, the reading modes, the screen-effect
// setting, the scene thread and the colour table. Built per command by
// LayerCommandViewOf, the one place of the group that sees the whole context.
#include <array>
#include <cstdint>
#include <string>

#include "engine/mode_flags.h"
#include "graphics/display/display_state.h"
#include "graphics/display/layer_slot.h"
#include "script/config_state.h"
#include "script/script_state.h"
#include "script/services/service_link.h"

namespace tavok {

struct EngineContext;

struct LayerCommandView {
  std::array<LayerSlot, kLayerSlotCount>& layers;
  std::array<DrawRequest, kDrawRequestCount>& drawRequests;
  std::string& saveSummary;
  // A load from a thread that is no slot marks its layer in every slot.
  std::array<ParallelSlot, kSlotCount>& parallelSlots;
  const ScriptThread& sceneThread;
  const ModeFlags& modes;
  const int32_t& screenEffect;  // the player's setting: 2 cuts animations short
  const std::array<ColourPair, 32>& colourTable;
  ServiceLink link;             // clears a reloaded layer's event hook
};

LayerCommandView LayerCommandViewOf(EngineContext& ctx);

}  // namespace tavok
