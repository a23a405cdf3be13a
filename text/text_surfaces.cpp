/*
 * Puts text and gaiji pictures on the message, page and layer surfaces and wipes the first two
 * again. A message or page draw passes the surface's dirty rectangle to the drawer and then sets
 * the sprite to that rectangle. The clear functions wipe the same rectangle and reset it, so it
 * must cover everything drawn since the last clear. The message window gets here through
 * EngineMessageOutput and the layer-text service through LayerTextService, both put in place by
 * InstallTextDrawing.
 */
#include "text/text_surfaces.h"

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "archive/file_access.h"
#include "common/bytes.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/nx/image_pack.h"
#include "graphics/nx/lzf_cell.h"
#include "graphics/sprite/nx_extend_sprite.h"
#include "text/text_drawers.h"

namespace tavok {
namespace {

// The view points into ctx.text.textFace, so it must not outlive a change of face. The length is
// bounded by the array, even if no zero byte is found.
std::string_view Face(const EngineContext& ctx) {
  return std::string_view(ctx.text.textFace.data(), strnlen(ctx.text.textFace.data(), ctx.text.textFace.size()));
}

// The sprite shows the union of everything drawn since the last clear: that
// part of the surface, placed at its own top-left.
void ShowDirty(CNxLayerSprite& sprite, const NxRect& dirty) {
  // Rectangle and position change together: with a dirty rectangle starting at (40, 30) the sprite
  // also sits at (40, 30), so pixels stay in place on screen as the union grows.
  sprite.SetRect(&dirty);
  sprite.SetPos(dirty.left, dirty.top);
  sprite.InvalidateContents();
}

// `dirty` is the display's own rectangle, not a copy: the drawer updates it and ShowDirty then
// reads the result.
int DrawOnTextSurface(EngineContext& ctx, CNxLayerSprite* sprite, NxRect& dirty, TextDrawer kind,
                      const ColourPair& colours, int x, int y, int size, const char* text, int dropShadow) {
  if (!sprite || !sprite->HasPixels() || !text) return 1;
  DrawShadowedText(ctx.text.raster, *sprite, kind, Face(ctx), colours, x, y, size, text, dropShadow, &dirty);
  ShowDirty(*sprite, dirty);
  return 1;
}

// A gaiji pack: bytes 2-5 the unpacked size, 6-9 the packed size, then LZF
// data holding a bitmap file (bytes 0-1 are not read).
std::unique_ptr<CNxSurface> LoadGaijiPicture(EngineContext& ctx, const std::string& path) {
  std::vector<uint8_t> file;
  if (!ReadWholeResource(path.c_str(), &ctx.archives, file, 1)) return nullptr;
  if (file.size() < 10) {
    TV_WARN("text", "gaiji %s: %zu bytes, too short", path.c_str(), file.size());
    return nullptr;
  }
  const uint32_t unpacked = LoadU32(file.data() + 2), packed = LoadU32(file.data() + 6);
  // The subtraction cannot wrap because files under 10 bytes are refused above; a file of 110
  // bytes allows a packed size of up to 100. Both sizes come from the file, so they are checked
  // before `unpacked` decides how much is allocated.
  if (packed > file.size() - 10 || !nx::LzfSizePlausible(packed, unpacked)) {
    TV_WARN("text", "gaiji %s: sizes %u/%u do not fit the file", path.c_str(), unpacked, packed);
    return nullptr;
  }
  std::vector<uint8_t> bmp(unpacked);
  // Any length other than the promised one is refused, so a partly filled buffer is not parsed as
  // a bitmap.
  if (nx::LzfDecode(file.data() + 10, packed, bmp.data(), bmp.size()) != unpacked) {
    TV_WARN("text", "gaiji %s: LZF data is damaged", path.c_str());
    return nullptr;
  }
  auto picture = nx::SurfaceFromBitmap(bmp);
  if (!picture) TV_WARN("text", "gaiji %s: not a bitmap the engine reads", path.c_str());
  return picture;
}

// Holds only a reference, so the context must outlive it; once installed, it is owned by that
// context's ctx.text.output.
class EngineMessageOutput final : public MessageOutput {
 public:
  explicit EngineMessageOutput(EngineContext& ctx) : ctx_(ctx) {}
  void DrawText(const ColourPair& colours, int x, int y, int size, std::string_view text) override {
    // The drawers take a zero-terminated string, which a string_view does not guarantee, hence the
    // copy.
    std::string run(text);
    DrawMessageText(ctx_, colours, x, y, size, run.c_str(), ctx_.text.dropShadow);
  }
  void DrawGaiji(int x, int y, int size, std::string_view name) override {
    std::string n(name);
    // Qualified because the member of the same name hides the free function.
    tavok::DrawGaiji(ctx_, GaijiTarget::kMessage, ctx_.text.gaijiFolder.c_str(), x, y, size, n.c_str());
  }
  void PrepareText(int size, std::string_view text) override {
    // Without pixels DrawText would draw nothing, so there is nothing to prepare. Drawer kind,
    // face and drop shadow are the ones DrawText passes, so the preparation fits the later draw.
    const CNxLayerSprite* surface = ctx_.display.messageSurface;
    if (surface && surface->HasPixels())
      PrefetchDrawerText(ctx_.text.raster, TextDrawer::kMessage, Face(ctx_), size, text, ctx_.text.dropShadow);
  }
  void ClearSurface() override { ClearMessageSurface(ctx_); }
  // The message window is overlay group 0 (its frame layers and the text surface).
  void ShowWindow(bool visible) override {
    ctx_.services.display.setOverlayGroupVisible(ctx_, 0, visible ? 1 : 0);
  }
  void ShowLayer(int layer, bool visible) override {
    // The layer indexes the array directly, so anything outside 0 to kLayerSlotCount - 1 is
    // ignored.
    if (layer < 0 || layer >= kLayerSlotCount) return;
    LayerSlot& s = ctx_.display.layers[size_t(layer)];
    s.visibleSet = 1;
    s.visible = visible ? 1 : 0;
  }
  void SetLayerOpacity(int layer, double opacity) override {
    if (layer < 0 || layer >= kLayerSlotCount) return;
    LayerSlot& s = ctx_.display.layers[size_t(layer)];
    s.opacitySet = 1;
    s.opacity = opacity;
  }

 private:
  EngineContext& ctx_;
};

// Packs the two separate colours into a ColourPair and adds the drop shadow setting, which callers
// of the service do not pass.
int LayerTextService(EngineContext& ctx, int layer, uint32_t colour, uint32_t shadow, int32_t x, int32_t y,
                     int32_t size, const char* text) {
  return DrawLayerText(ctx, layer, ColourPair{colour, shadow}, x, y, size, text, ctx.text.dropShadow);
}

}  // namespace

int DrawMessageText(EngineContext& ctx, const ColourPair& colours, int x, int y, int size, const char* text,
                    int dropShadow) {
  DisplayState& d = ctx.display;
  return DrawOnTextSurface(ctx, d.messageSurface, d.messageDirty, TextDrawer::kMessage, colours, x, y, size, text,
                           dropShadow);
}

int DrawPageText(EngineContext& ctx, const ColourPair& colours, int x, int y, int size, const char* text,
                 int dropShadow) {
  DisplayState& d = ctx.display;
  return DrawOnTextSurface(ctx, d.pageSurface, d.pageDirty, TextDrawer::kPage, colours, x, y, size, text,
                           dropShadow);
}

int DrawLayerText(EngineContext& ctx, int layer, const ColourPair& colours, int x, int y, int size,
                  const char* text, int dropShadow) {
  if (layer < 0 || layer >= kLayerSlotCount || !text) return 1;
  LayerSlot& slot = ctx.display.layers[size_t(layer)];
  // Looked at through Shown(): a layer refused here keeps sharing its cell.
  const CNxSurface* shown = slot.surface.Shown();
  if (!shown || !shown->HasPixels() || shown->GetBitCount() != 32) return 1;
  // Access through slot.surface instead of `shown` can end the sharing of the cell, so the
  // refusals must stay above this line. No dirty rectangle is kept for a layer, hence the nullptr.
  DrawShadowedText(ctx.text.raster, *slot.surface, TextDrawer::kLayer, Face(ctx), colours, x, y, size, text, dropShadow, nullptr);
  // The layer's sprite spans the screen and draws its picture at the layer's
  // position: repaint it, but leave its rectangle alone (narrowing it to the
  // picture would clip away a picture placed anywhere but the top-left corner).
  if (slot.sprite) slot.sprite->InvalidateContents();
  return 1;
}

int DrawGaiji(EngineContext& ctx, GaijiTarget target, const char* folder, int x, int y, int size,
              const char* name) {
  DisplayState& d = ctx.display;
  CNxLayerSprite* sprite = target == GaijiTarget::kMessage ? d.messageSurface : d.pageSurface;
  NxRect& dirty = target == GaijiTarget::kMessage ? d.messageDirty : d.pageDirty;
  // Tested first so that no file is read for a surface that cannot be drawn on.
  if (!sprite || !sprite->HasPixels()) return 1;
  // Folder "g" and name "a" give "g\a.mgr"; a null folder or name counts as empty.
  std::string path = std::string(folder ? folder : "") + "\\" + (name ? name : "") + ".mgr";
  std::unique_ptr<CNxSurface> picture = LoadGaijiPicture(ctx, path);
  // The picture may be null here; the call is still made, and the cell is then left empty.
  DrawGaijiCell(ctx.text.raster, *sprite, Face(ctx), x, y, size, picture.get(), &dirty);
  ShowDirty(*sprite, dirty);
  return 1;
}

int ClearMessageSurface(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  if (d.messageSurface && d.messageSurface->HasPixels()) {
    // Wiping just the dirty rectangle is enough because draws on this surface record their area in
    // it.
    ClearTextRect(*d.messageSurface, d.messageDirty);
    d.messageSurface->InvalidateContents();
  }
  // Reset after the wipe, which needs the old rectangle, and also when there is no surface, so
  // that an old area does not widen the next union.
  d.messageDirty = kEmptyTextRect;
  return 1;
}

// Works like ClearMessageSurface on the page's own surface and rectangle; the message is
// untouched.
int ClearPageSurface(EngineContext& ctx) {
  DisplayState& d = ctx.display;
  if (d.pageSurface && d.pageSurface->HasPixels()) {
    ClearTextRect(*d.pageSurface, d.pageDirty);
    d.pageSurface->InvalidateContents();
  }
  d.pageDirty = kEmptyTextRect;
  return 1;
}

std::unique_ptr<MessageOutput> MakeEngineMessageOutput(EngineContext& ctx) {
  return std::make_unique<EngineMessageOutput>(ctx);
}

void InstallTextDrawing(EngineContext& ctx) {
  // This engine's surfaces measure and draw text with this engine's caches only.
  ctx.text.surfaceText = MakeSurfaceTextRenderer(ctx.text.raster);
  // The surfaces receive a raw pointer while ctx.text.surfaceText keeps ownership, so the renderer
  // is made first and must live as long as they use it.
  for (CNxLayerSprite* surface : {ctx.display.messageSurface, ctx.display.pageSurface})
    if (surface) surface->SetTextRenderer(ctx.text.surfaceText.get());
  ctx.services.text.drawLayerText = &LayerTextService;
  ctx.text.output = MakeEngineMessageOutput(ctx);
}

}  // namespace tavok
