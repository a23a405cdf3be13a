/*
 * Draws one page of ten save slots onto the page surface and lays out their text previews.
 * DrawSlotList loads the slots one after another into the shared ctx.saves.saveImage, and DrawSlot
 * takes picture, date and texts from there, so each slot has to be drawn before the next is
 * loaded. Where and how an element appears comes from the script configuration. ResetSlotList
 * empties that configuration, so it has to run before the screen's layout is set up, not between
 * the setup and the drawing.
 */
#include "save/game/slot_list.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "common/log.h"
#include "engine/engine_context.h"
#include "save/game/save_game.h"
#include "save/game/save_record.h"
#include "script/hook_state.h"
#include "text/text_surfaces.h"

namespace tavok {
namespace {

namespace off = save_offset;

// The values index a slot's row in slotElements, and DrawLine and DrawPreview use the same values
// to index slotListStyles, so the order here ties both tables together.
enum Element { kThumbnail = 0, kDate = 1, kTitle = 2, kSubtitle = 3, kPreview = 4, kMarker = 5, kLabel = 6 };

constexpr const char kEllipsis[] = "\x81\x63";  // "…" in Shift JIS

// Tells whether a byte starts a two-byte Shift JIS character. The gap 0xA1..0xDF holds the
// one-byte half-width katakana.
bool IsLeadByte(uint8_t c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The stored thumbnail (BGR, bottom row first) copied onto the page surface.
void DrawThumbnail(EngineContext& ctx, const uint8_t* pixels, int x0, int y0) {
  DisplayState& d = ctx.display;
  CNxLayerSprite* page = d.pageSurface;
  if (!page || !page->HasPixels()) return;
  // Starts inside out, with left beyond right, so the first pixel written sets all four edges. If
  // clipping drops every pixel it stays that way, and the test after the loops returns before the
  // dirty area is touched.
  NxRect drawn{800, 600, 0, 0};
  for (int y = 0; y < kThumbnailHeight; ++y) {
    const int py = y0 + y;
    if (py < 0 || py >= page->GetHeight()) continue;
    // Turns the picture upright: y = 0 reads stored row 59, y = 59 reads row 0.
    const uint8_t* row = pixels + size_t(kThumbnailHeight - 1 - y) * kThumbnailWidth * 3;
    for (int x = 0; x < kThumbnailWidth; ++x) {
      const int px = x0 + x;
      if (px < 0 || px >= page->GetWidth()) continue;
      *page->Pixel32(px, py) = 0xFF000000u | uint32_t(row[3 * x + 2]) << 16 | uint32_t(row[3 * x + 1]) << 8 | row[3 * x];
      drawn.left = std::min(drawn.left, px);
      drawn.top = std::min(drawn.top, py);
      drawn.right = std::max(drawn.right, px + 1);
      drawn.bottom = std::max(drawn.bottom, py + 1);
    }
  }
  if (drawn.left >= drawn.right) return;
  d.pageDirty.left = std::min(d.pageDirty.left, drawn.left);
  d.pageDirty.top = std::min(d.pageDirty.top, drawn.top);
  d.pageDirty.right = std::max(d.pageDirty.right, drawn.right);
  d.pageDirty.bottom = std::max(d.pageDirty.bottom, drawn.bottom);
  // The position takes the rectangle's own left and top, so a dirty area that grows to the left or
  // upwards does not shift what is already on the page.
  page->SetRect(&d.pageDirty);
  page->SetPos(d.pageDirty.left, d.pageDirty.top);
  page->InvalidateContents();
}

// Style colours count from 1: colour 1 is table entry 0, colour 32 entry 31. Other values give the
// default pair, which is static so that the returned reference stays valid.
const ColourPair& StyleColours(const EngineContext& ctx, const SlotListStyle& style) {
  static const ColourPair kNone{};
  if (style.colour < 1 || style.colour > 32) return kNone;
  return ctx.script.config.colourTable[size_t(style.colour - 1)];
}

void DrawLine(EngineContext& ctx, int kind, const SlotListElement& at, const std::string& text) {
  const SlotListStyle& style = ctx.script.config.slotListStyles[size_t(kind)];
  DrawPageText(ctx, StyleColours(ctx, style), at.x, at.y, style.size, text.c_str(), ctx.text.dropShadow);
}

void DrawPreview(EngineContext& ctx, const SlotListElement& at, const std::string& message) {
  const ScriptConfig& c = ctx.script.config;
  const SlotListStyle& style = c.slotListStyles[kPreview];
  for (const PreviewGlyph& g :
       LayOutPreview(message, style.width, style.lines, style.size, c.nameOpen.data(), c.nameClose.data()))
    DrawPageText(ctx, StyleColours(ctx, style), at.x + g.x, at.y + g.line * style.size, style.size, g.text.c_str(),
                 ctx.text.dropShadow);
}

// Draws whatever record ctx.saves.saveImage holds at the time, so the caller must have loaded this
// slot successfully just before. Elements that are not enabled are skipped one by one.
void DrawSlot(EngineContext& ctx, int i, int number) {
  const auto& row = ctx.script.config.slotElements[size_t(i)];
  const std::span<const uint8_t> rec(ctx.saves.saveImage);
  if (row[kThumbnail].enabled)
    DrawThumbnail(ctx, rec.data() + off::kThumbPixels, row[kThumbnail].x, row[kThumbnail].y);
  if (row[kDate].enabled) DrawLine(ctx, kDate, row[kDate], SlotDate(RecordTime(rec)));
  if (row[kTitle].enabled) DrawLine(ctx, kTitle, row[kTitle], RecordString(rec, off::kSceneTitle, 64));
  if (row[kSubtitle].enabled) DrawLine(ctx, kSubtitle, row[kSubtitle], RecordString(rec, off::kSceneSubtitle, 64));
  if (row[kPreview].enabled) DrawPreview(ctx, row[kPreview], RecordString(rec, off::kMessageText, off::kMessageBytes));
  (void)number;
}

// The layer index counts from 0. ResetSlotList sets it to -1, which gives null here, and callers
// then leave the marker out.
LayerSlot* MarkerLayer(EngineContext& ctx) {
  const int32_t layer = ctx.script.config.slotListLayer;
  if (layer < 0 || layer >= kLayerSlotCount) return nullptr;
  return &ctx.display.layers[size_t(layer)];
}

// Hiding changes only the visibility; the layer keeps its last position.
void ShowMarker(LayerSlot& marker, bool visible, int32_t x, int32_t y) {
  marker.visible = visible ? 1 : 0;
  marker.visibleSet = 1;
  if (visible) {
    marker.x = x;
    marker.y = y;
    marker.positionSet = 1;
  }
}

// The page tabs are the slot-list elements 1..11 of the hook table (pages
// 0..10). The current page's tab is triggered, so its trigger routine can
// light it and it stays lit (a triggered hook neither hovers nor clicks); the
// other tabs go back to idle, which lets their leave routines dim them.
void HighlightPageTab(EngineContext& ctx, int page) {
  for (int p = 0; p < kSlotPageTabCount; ++p) {
    const HookElement& tab = ctx.hooks.slotListElements[size_t(p)];
    // The layer number is used as a hook index, so it is tested against the hook count before
    // HookOf is called.
    if (!tab.inUse || tab.layer < 0 || tab.layer >= kHookCount) continue;
    HookRecord& h = HookOf(ctx.hooks, tab.layer);
    if (p == page) {
      h.trigger = 1;
    } else {
      h.trigger = 0;
      h.state = kHookIdle;
    }
  }
}

}  // namespace

// File numbers count from 0 and labels from 1: 0 gives DATASLOT-001, 99 gives DATASLOT-100 and 105
// gives AUTOSAVE-001. A negative number gives an empty label too.
std::string SlotLabel(int n) {
  char text[32] = "";
  if (n >= 0 && n <= 99)
    std::snprintf(text, sizeof text, "DATASLOT-%03d", n + 1);
  else if (n == kQuickSaveNumber)
    std::snprintf(text, sizeof text, "QUICKSAVE");
  else if (n >= 101 && n <= 104)
    std::snprintf(text, sizeof text, "DATASLOT ---");
  else if (n >= 105 && n <= 109)
    std::snprintf(text, sizeof text, "AUTOSAVE-%03d", n - 104);
  return text;
}

std::string SlotDate(long long seconds) {
  const std::time_t t = std::time_t(seconds);
  std::tm local{};
  // A time that cannot be converted gives an empty string, not a made-up date.
  if (!localtime_r(&t, &local)) return std::string();
  char text[40];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour, local.tm_min);
  return text;
}

// Walks the text once and keeps two measures of the current line: column counts bytes against
// lineBytes, x counts pixels for drawing. A two-byte character advances x by the full size and a
// one-byte character by half of it, rounded up: 11 pixels at size 21. A box without width or lines
// gives no glyphs.
std::vector<PreviewGlyph> LayOutPreview(std::string_view text, int lineBytes, int lines, int size,
                                        std::string_view nameOpen, std::string_view nameClose) {
  std::vector<PreviewGlyph> out;
  if (lineBytes <= 0 || lines <= 0) return out;
  size_t i = 0;
  // The name is skipped only if the text begins with the opening mark and the closing mark
  // follows; otherwise the layout starts at the first byte.
  if (!nameOpen.empty() && text.substr(0, nameOpen.size()) == nameOpen) {
    const size_t close = nameClose.empty() ? std::string_view::npos : text.find(nameClose, nameOpen.size());
    if (close != std::string_view::npos) i = close + nameClose.size();
  }
  const int half = (size + 1) / 2;
  int line = 0, column = 0, x = 0;
  bool hidden = false;  // after "," up to the next ">" or "]"
  auto newLine = [&] {
    ++line;
    column = 0;
    x = 0;
  };
  while (i < text.size() && line < lines) {
    const char c = text[i];
    // An escape is the backslash and one letter, neither of them drawn. After w, M or g the digits
    // go too, so \w120 disappears whole. A backslash as the last byte is no escape and is drawn as
    // a character.
    if (c == '\\' && i + 1 < text.size()) {
      const char e = text[i + 1];
      i += 2;
      if (e == 'n' || e == 'r') newLine();
      if (e == 'w' || e == 'M' || e == 'g')
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
      continue;
    }
    if (c == '_' && i + 1 < text.size() && text[i + 1] == 'r') {
      i += 2;
      newLine();
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      newLine();
      continue;
    }
    // Either closing mark ends the hidden part: <a,b>c is laid out as "ac".
    if (c == '>' || c == ']') {
      hidden = false;
      ++i;
      continue;
    }
    if (c == '<' || c == '[') {
      ++i;
      continue;
    }
    if (c == ',') {
      hidden = true;
      ++i;
      continue;
    }
    // The pair is taken whole because the second byte of a Shift JIS character can equal a
    // backslash or bracket, which the tests above would otherwise act on. A lead byte at the very
    // end counts as one byte.
    const size_t width = IsLeadByte(uint8_t(c)) && i + 1 < text.size() ? 2 : 1;
    const std::string glyph(text.substr(i, width));
    i += width;
    if (hidden) continue;
    if (line == lines - 1 && column == lineBytes - 1) {
      out.push_back({line, x, kEllipsis});
      break;
    }
    // A two-byte character is never split over two lines: at column 19 of 20 it moves whole to the
    // next line.
    if (column + int(width) > lineBytes) newLine();
    if (line >= lines) break;
    out.push_back({line, x, glyph});
    column += int(width);
    x += width == 2 ? size : half;
    if (column >= lineBytes) newLine();
  }
  return out;
}

void DrawSlotList(EngineContext& ctx) {
  ClearPageSurface(ctx);
  LayerSlot* marker = MarkerLayer(ctx);
  if (marker) {
    // Hidden first, so the marker stays hidden when the last save is not on this page.
    ShowMarker(*marker, false, 0, 0);
    if (marker->sprite) marker->sprite->SetZ(320);
  }
  const int page = ctx.script.slotPage;
  for (int i = 0; i < 10; ++i) {
    // Page 0 holds files 0..9, and page 10 holds 100..109, from the quick save to the last
    // automatic save.
    const int number = page * 10 + i;
    // A slot that does not load shows no record contents, but its label is still drawn below.
    if (LoadGame(ctx, SlotFileName(number), 0)) DrawSlot(ctx, i, number);
    const auto& row = ctx.script.config.slotElements[size_t(i)];
    if (row[kLabel].enabled) DrawLine(ctx, kLabel, row[kLabel], SlotLabel(number));
    const SystemData& d = ctx.systemData;
    if (marker && row[kMarker].enabled && d.lastSavePage == page && d.lastSaveSlot == i)
      ShowMarker(*marker, true, row[kMarker].x, row[kMarker].y);
  }
  HighlightPageTab(ctx, page);
}

void ResetSlotList(EngineContext& ctx) {
  ScriptConfig& c = ctx.script.config;
  // Lets DrawSlotListOnce draw again for the newly opened screen.
  ctx.saves.slotListDrawn = 0;
  c.slotListStyles = {};
  c.slotListLayer = -1;
  c.slotElements = {};
  const int32_t last = ctx.systemData.lastSavePage;
  ctx.script.slotPage = last >= 0 && last <= 11 ? last : 0;
}

}  // namespace tavok
