#include "graphics/display/layer_store.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "archive/file_access.h"
#include "archive/resource_bytes.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/display_setup.h"
#include "graphics/nx/image_pack.h"

namespace tavok {

namespace {
constexpr NxRect kScreenRect{0, 0, 800, 600};

// Overlay ranges set by the configuration commands reach the display here.
void SyncGroupRanges(EngineContext& ctx) {
  const auto& config = ctx.script.config.groupRanges;
  for (int g = 0; g < kOverlayGroupCount; ++g) {
    const auto& r = config[size_t(g)];
    if (r[0] != 0 || r[1] != 0) SetGroupRange(ctx, g + 2, r[0], r[1]);
  }
}

// One mapping (or copy) of a pack file for every layer that loaded it:
// layers hold it shared, this index only weakly, so it goes with the last
// layer. A file opened again is shared only when it is still the same file
// (a loose file may have changed in between).
std::shared_ptr<const ResourceBytes> SharedPack(SharedLayerCells& shared, const char* name,
                                                std::shared_ptr<const ResourceBytes> file) {
  auto& packs = shared.packs;
  std::erase_if(packs, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<const ResourceBytes>& entry = packs[name];
  if (auto existing = entry.lock(); existing && existing->SameAs(*file)) return existing;
  entry = file;
  return file;
}

// Decoded cells shared by the layers showing them: one picture per pack copy
// and cell, which each such layer views (its own surface, copied before the
// layer draws on it).
std::unique_ptr<CNxSurface> ViewOfDecodedCell(SharedLayerCells& shared,
                                              const std::shared_ptr<const ResourceBytes>& pack, uint32_t cell,
                                              int& bits) {
  using DecodedCell = SharedLayerCells::DecodedCell;
  std::vector<DecodedCell>& decoded = shared.decoded;
  std::erase_if(decoded, [](const DecodedCell& d) { return d.picture.expired() || d.pack.expired(); });
  std::shared_ptr<CNxSurface> picture;
  for (const DecodedCell& d : decoded) {
    if (d.cell != cell || d.pack.lock() != pack) continue;
    picture = d.picture.lock();
    bits = d.bits;
    break;
  }
  if (!picture) {
    picture = nx::DecodePackCell(pack->Bytes(), cell, &bits);
    if (!picture) return nullptr;
    if (pack->Damaged()) {  // part of it read as zeros: the file shrank under its mapping
      TV_WARN("display", "cell %u: its pack file shrank while it was read; not shown", cell);
      return nullptr;
    }
    decoded.push_back({pack, cell, bits, picture});
  }
  auto view = std::make_unique<CNxSurface>(picture->GetBitCount());
  if (!view->ShareFrom(std::move(picture))) return nullptr;
  return view;
}

CNxSprite* GroupParent(DisplayState& d, int group) {
  return group == 1 ? static_cast<CNxSprite*>(d.filterSprite) : d.overlayGroups[size_t(group - 2)];
}
}  // namespace

void ClearLayer(DisplayState& display, int i) {
  LayerSlot& slot = display.layers[size_t(i)];
  if (slot.sprite) DestroySprite(slot.sprite);
  slot = LayerSlot{};
}

int GroupOfLayer(const EngineContext& ctx, int i) {
  const auto& ranges = ctx.display.groupRanges;
  for (int g = 0; g < kOverlayGroupCount; ++g)
    if (i >= ranges[size_t(g)].first && i <= ranges[size_t(g)].second) return g + 2;
  return 1;
}

int DecodeLayerCell(EngineContext& ctx, int i, int32_t n) {
  LayerSlot& slot = ctx.display.layers[size_t(i)];
  if (!slot.pack || slot.pack->empty() || n < 1 || n > slot.cellCount) {
    TV_WARN("display", "layer %d: cell %d outside 1..%d of \"%s\"", i + 1, n, slot.cellCount, slot.name.data());
    return 0;
  }
  int bits = 0;
  std::unique_ptr<CNxSurface> cell = ViewOfDecodedCell(ctx.display.sharedCells, slot.pack, uint32_t(n), bits);
  if (!cell) {
    TV_WARN("display", "layer %d: cell %d of \"%s\" cannot be decoded", i + 1, n, slot.name.data());
    return 0;
  }
  if (slot.sprite) {
    slot.sprite->SetSurface(cell.get(), &kScreenRect);
    if (bits == 32) slot.sprite->MutableBlt().flags |= kNxBltSrcAlpha;
  }
  slot.surface = std::move(cell);  // the old cell goes only after the sprite left it
  return 1;
}

int LoadLayer(EngineContext& ctx, int i) {
  DisplayState& d = ctx.display;
  LayerSlot& slot = d.layers[size_t(i)];
  std::shared_ptr<const ResourceBytes> file;
  if (slot.name[0] != 0) file = OpenResourceBytes(slot.name.data(), &ctx.archives, 1);
  if (!file) {
    if (slot.name[0] != 0) TV_WARN("display", "layer %d: picture \"%s\" not found; layer emptied", i + 1, slot.name.data());
    ClearLayer(d, i);
    return 1;
  }
  for (DrawRequest& r : d.drawHistory)
    if (r.layer == i && !LayerNameEmpty(r.name)) r = DrawRequest{};
  std::vector<uint32_t> offsets;
  if (!nx::ReadPackIndex(file->Bytes(), offsets) || file->Damaged()) {
    TV_WARN("display", "layer %d: \"%s\" is not an image pack", i + 1, slot.name.data());
    offsets.clear();
  }
  slot.cellCount = int32_t(std::min<size_t>(offsets.size(), kMaxLayerCells));
  slot.cellOffsets.fill(0);
  std::copy_n(offsets.begin(), slot.cellCount, slot.cellOffsets.begin());
  slot.pack = SharedPack(d.sharedCells, slot.name.data(), std::move(file));

  if (slot.sprite) DestroySprite(slot.sprite);
  slot.sprite = nullptr;
  SyncGroupRanges(ctx);
  slot.group = GroupOfLayer(ctx, i);
  slot.sprite = MakeSprite<CNxExtendSprite>(GroupParent(d, slot.group));
  slot.sprite->SetZ(i);
  slot.sprite->SetSmoothing(d.smoothing != 0);

  if (slot.cellSet) {
    if (!DecodeLayerCell(ctx, i, slot.cell)) return 0;
    slot.cellSet = 0;
  } else {
    slot.cell = 1;
    if (!DecodeLayerCell(ctx, i, 1)) return 0;
  }

  // Whatever no command asked for since the load command takes its default.
  if (!slot.positionSet) slot.x = slot.y = 0;
  if (!slot.visibleSet) slot.visible = 1;
  if (!slot.sourceRectSet) {
    slot.sourceRect = slot.surface.Shown()->GetRect();
    // Scaling and rotation centre on the picture, not on the screen.
    slot.sprite->SetSourceRect(&slot.sourceRect);
  }
  if (!slot.rotationSet) slot.rotation = 0;
  if (!slot.scaleSet) slot.scaleX = slot.scaleY = 1.0;
  if (!slot.opacitySet) slot.opacity = 1.0;
  if (!slot.blurSet) slot.blur = 0;
  if (!slot.textSet) {
    slot.textX = slot.textY = slot.textSize = slot.textColour = slot.textShadow = 0;
    slot.text.fill(0);
  }
  if (!slot.linked) slot.parent = 0;
  if (!slot.maskActive) {
    slot.maskName.fill(0);
    slot.maskSurface.reset();
  }
  if (!slot.waveSet) slot.wavePhase = slot.waveAmplitude = slot.waveSpeed = 0;
  if (!slot.blendModeSet) slot.blendMode = 0;

  if (slot.group == 1 && d.shownPictureCount < kShownPictureCount) {
    auto& entry = d.shownPictures[size_t(d.shownPictureCount++)];
    entry.fill(0);
    std::strncpy(entry.data(), slot.name.data(), entry.size() - 1);
  }
  return 1;
}

void SetLayerName(LayerName& out, const char* text, size_t length) {
  out.fill(0);
  std::memcpy(out.data(), text, std::min(length, out.size() - 1));
}

bool LayerNameEmpty(const LayerName& name) { return name[0] == 0; }

}  // namespace tavok
