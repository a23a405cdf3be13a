#pragma once
// The text drawers on the engine's surfaces: the message surface, the page
// surface and the layers' own surfaces, with the dirty rectangles kept in the
// display and the sprites told what changed. All return 1.
#include <cstdint>
#include <memory>

#include "text/message_output.h"
#include "text/message_types.h"

namespace tavok {

struct EngineContext;

int DrawMessageText(EngineContext& ctx, const ColourPair& colours, int x, int y, int size, const char* text,
                    int dropShadow);
int DrawPageText(EngineContext& ctx, const ColourPair& colours, int x, int y, int size, const char* text,
                 int dropShadow);
// layer is 0-based; nothing happens when the layer has no surface.
int DrawLayerText(EngineContext& ctx, int layer, const ColourPair& colours, int x, int y, int size,
                  const char* text, int dropShadow);

enum class GaijiTarget { kMessage, kPage };
// Draws picture `name` of the gaiji folder ("folder\name.mgr") into the cell
// of a full-width space at (x, y); a missing picture leaves the cell empty.
int DrawGaiji(EngineContext& ctx, GaijiTarget target, const char* folder, int x, int y, int size,
              const char* name);

int ClearMessageSurface(EngineContext& ctx);
int ClearPageSurface(EngineContext& ctx);

// The message window's output onto the message surface and the display layers.
std::unique_ptr<MessageOutput> MakeEngineMessageOutput(EngineContext& ctx);

// Installs the surfaces' text renderer, the layer-text service of the display
// and the message window's output. Call after SetupDisplay.
void InstallTextDrawing(EngineContext& ctx);

}  // namespace tavok
