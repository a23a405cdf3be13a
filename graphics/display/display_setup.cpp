/*
 * Builds the 800x600 sprite tree and puts it on the window. SetupDisplayOn creates the screen
 * first, because the filter, overlay groups and effect sprites are made as its children, and the
 * text surfaces hang from two of those groups. ctx.display keeps plain pointers to these sprites,
 * while it owns the screen and work surfaces. Later calls change layers, smoothing or screen mode,
 * and PresentFrame and PaintWindow both draw through RefreshScreen.
 */
#include "graphics/display/display_setup.h"

#include "platform/platform.h"

#include <algorithm>

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/layer_store.h"
#include "graphics/display/platform_screen_window.h"
#include "platform/platform.h"

namespace tavok {

namespace {
constexpr NxRect kScreenRect{0, 0, 800, 600};

std::unique_ptr<CNxSurface> MakeWorkSurface(int depth) {
  auto s = std::make_unique<CNxSurface>(depth);
  if (!s->Create(800, 600)) {
    TV_ERROR("display", "a %d-bit 800x600 work surface could not be made", depth);
    return nullptr;
  }
  return s;
}

// Opacity 0 keeps the new surface invisible, even when its parent group is shown, until its blit
// settings are changed.
CNxLayerSprite* MakeTextSurface(CNxSprite* parent, int32_t z) {
  auto* s = MakeSprite<CNxLayerSprite>(parent);
  s->SetZ(z);
  s->Create(800, 600);
  NxBlt blt;
  blt.flags = kNxBltSrcAlpha;
  blt.opacity = 0;
  s->SetBlt(&blt);
  return s;
}
}  // namespace

DisplayState::DisplayState() = default;

DisplayState::~DisplayState() {
  // The sprites go with the screen; the layer records must not point at them.
  for (LayerSlot& slot : layers) slot.sprite = nullptr;
}

int SetupDisplayOn(EngineContext& ctx, INxScreenWindow* window) {
  DisplayState& d = ctx.display;
  d.screen = std::make_unique<CNxScreen>();
  if (window && d.screen->Attach(window)) {
    d.screen->SetDisplayMode(800, 600, false);
  } else {
    d.screen->SetRect(&kScreenRect);  // no window: the tree still renders (screenshots)
  }
  // Any change redraws the whole picture in strips.
  d.screen->SetTracking(false);
  d.screen->SetHideMenu(true);

  d.filterSprite = MakeSprite<CNxFilterSprite>(d.screen.get());
  d.filterSprite->SetZ(0);
  d.filterSprite->SetRect(&kScreenRect);
  d.filterSprite->SetFilterKind(kSceneFilterNone);
  for (int g = 0; g < kOverlayGroupCount; ++g) {
    CNxSprite* group = MakeSprite<CNxSprite>(d.screen.get());
    group->SetZ(kOverlayGroupZ + g);
    group->SetRect(&kScreenRect);
    group->Show(0);
    d.overlayGroups[size_t(g)] = group;
  }
  d.messageSurface = MakeTextSurface(d.overlayGroups[0], kMessageSurfaceZ);
  d.pageSurface = MakeTextSurface(d.overlayGroups[1], kPageSurfaceZ);
  // An inside-out rectangle (left 800, right 0) means nothing is dirty: widening it by min and max
  // with a first area gives exactly that area.
  d.messageDirty = d.pageDirty = NxRect{800, 600, 0, 0};
  for (auto& w : d.workSurfaces) w = MakeWorkSurface(32);
  d.ruleSurface = MakeWorkSurface(8);
  // Effect sprite i shows work surface i, so the work surfaces must already exist and be at least
  // as many as the effect sprites.
  for (size_t i = 0; i < d.effectSprites.size(); ++i) {
    auto* e = MakeSprite<CNxExtendSprite>(d.screen.get());
    e->SetSurface(d.workSurfaces[i].get(), &kScreenRect);
    e->Show(0);
    d.effectSprites[i] = e;
  }
  return 1;
}

int SetupDisplay(EngineContext& ctx) {
  // ctx.display owns the window wrapper; the screen is handed only a plain pointer to it.
  if (ctx.platform) ctx.display.window = std::make_unique<PlatformScreenWindow>(*ctx.platform);
  return SetupDisplayOn(ctx, ctx.display.window.get());
}

int SetFullScreen(EngineContext& ctx, int on) {
  CNxScreen* screen = ctx.display.screen.get();
  if (!screen) return 0;
  // Already being in the wanted mode counts as success, without another mode switch.
  if (screen->FullScreenActive() == (on != 0)) return 1;
  if (!screen->SetDisplayMode(screen->ModeWidth(), screen->ModeHeight(), on != 0)) return 0;
  return 1;
}

void SetSmoothing(EngineContext& ctx, int on) {
  // The setting is stored as well as applied, since only slots that hold a sprite now can be
  // updated here.
  ctx.display.smoothing = on ? 1 : 0;
  if (ctx.platform) ctx.platform->SetSmoothScaling(on != 0);
  for (LayerSlot& slot : ctx.display.layers)
    if (slot.sprite) slot.sprite->SetSmoothing(on != 0);
}

int SetGroupRange(EngineContext& ctx, int group, int32_t a, int32_t b) {
  if (group < 2 || group > 4 || a < 1 || a > 310 || b < 1 || b > 310) return 0;
  // Bounds arrive 1-based in either order and are stored 0-based, low first: group 3 with a = 120,
  // b = 50 puts {49, 119} at index 1.
  ctx.display.groupRanges[size_t(group - 2)] = {std::min(a, b) - 1, std::max(a, b) - 1};
  return 1;
}

void UnloadAllLayers(EngineContext& ctx) {
  for (int i = 0; i < kLayerSlotCount; ++i) ClearLayer(ctx.display, i);
  // The draw history is reset too, which UnloadGroup4Layers does not do.
  for (DrawRequest& r : ctx.display.drawHistory) r = DrawRequest{};
}

void UnloadGroup4Layers(EngineContext& ctx) {
  for (int i = 0; i < kLayerSlotCount; ++i)
    if (ctx.display.layers[size_t(i)].group == 4) ClearLayer(ctx.display, i);
}

namespace {
int RefreshScreen(EngineContext& ctx, bool forceAll) {
  CNxScreen* screen = ctx.display.screen.get();
  // With no window attached this returns 0 and draws nothing.
  if (!screen || !screen->Window() || !screen->BackBuffer()) return 0;
  NxPaintContext paint;
  return screen->Refresh(screen->BackBuffer()->GetWidth(), screen->BackBuffer()->GetHeight(), paint, forceAll);
}
}  // namespace

int PresentFrame(EngineContext& ctx) { return RefreshScreen(ctx, false); }

int PaintWindow(EngineContext& ctx) {
  // A 0 from the movie service ends the paint before the sprite tree is drawn; otherwise
  // everything is redrawn, changed or not.
  if (ctx.services.movie.paintMovie(ctx) == 0) return 0;
  return RefreshScreen(ctx, true);
}

}  // namespace tavok
