#include "text/backlog_page.h"

#include <algorithm>

#include "common/log.h"
#include "engine/engine_context.h"
#include "text/backlog_ring.h"
#include "text/message_syntax.h"
#include "text/text_surfaces.h"
#include "text/window_backlog.h"

namespace tavok {

namespace {

int32_t Rows(const EngineContext& ctx) { return std::clamp(ctx.script.config.backlogLayout.rows, 0, 10); }

ColourPair Colour(const EngineContext& ctx, int32_t index1) {
  if (index1 < 1 || index1 > kColourCount) return ColourPair{};
  return ctx.text.colourTable[size_t(index1 - 1)];
}

// The voice button of row k (0-based), or null when the row has none.
HookRecord* RowHook(EngineContext& ctx, int32_t k) {
  if (k < 0 || k >= kBacklogElementCount) return nullptr;
  const HookElement& el = ctx.hooks.backlogElements[size_t(k)];
  if (!el.inUse || el.layer < 0 || el.layer >= kHookCount) return nullptr;
  return &HookOf(ctx.hooks, el.layer);
}

}  // namespace

std::vector<std::string> BacklogBodyLines(std::string_view body, int32_t lineBytes) {
  std::vector<std::string> lines(1);
  msg::MarkupScan scan;
  for (size_t i = 0; i < body.size() && body[i] != '\0';) {
    if (msg::IsEscapeAt(body, i)) {  // "\" or "_" and a letter, as the typewriter reads it
      const char letter = body[i + 1];
      i += 2;
      if (letter == 'r') {
        lines.emplace_back();
      } else if (letter == 'n') {
        // a click wait: the text goes on in the same line
      } else if (letter == 'w' || letter == 'M' || letter == 'g') {
        msg::ReadDigits(body, i);  // a wait, a size, a gaiji picture: nothing drawn
      } else if (letter != 'p') {
        lines.back().push_back(letter);  // any other letter is drawn as itself
      }
      continue;
    }
    const int n = std::max(1, msg::CharBytes(body, i));
    if (!scan.Mark(body, i, n) && !(scan.inRuby && scan.rubyPart) && !(scan.inLink && scan.linkFields)) {
      if (lineBytes > 0 && int32_t(lines.back().size()) + n > lineBytes && !lines.back().empty())
        lines.emplace_back();
      lines.back().append(body.substr(i, size_t(n)));
    }
    i += size_t(n);
  }
  return lines;
}

void ResetBacklogPage(EngineContext& ctx) {
  ctx.text.backlog.pageEnd = BacklogCount(ctx);
  ctx.text.backlog.pageDrawn = 0;
}

int32_t BacklogFirstShownEntry(EngineContext& ctx) {
  return std::max(0, ctx.text.backlog.pageEnd - Rows(ctx));
}

void DrawBacklogPage(EngineContext& ctx) {
  Backlog& b = ctx.text.backlog;
  const BacklogLayout& lay = ctx.script.config.backlogLayout;
  const int32_t rows = Rows(ctx), count = BacklogCount(ctx);
  ClearPageSurface(ctx);
  int32_t first = b.pageEnd - rows;
  if (b.pageEnd >= count && count > 0) {
    first = count - rows;
    b.pageEnd = count;
  }
  if (first < 0) {
    first = 0;
    b.pageEnd = rows;
  }
  const std::string& open = ctx.text.window.nameOpen;
  const std::string& close = ctx.text.window.nameClose;
  const ColourPair nameColours = Colour(ctx, lay.nameColour), textColours = Colour(ctx, lay.textColour);
  const int shadow = ctx.text.dropShadow;
  const int32_t lineHeight = lay.textSize + lay.textSize / 2;
  for (int32_t k = 0; k < rows; ++k) {
    const int32_t e = first + k;
    HookRecord* hook = RowHook(ctx, k);
    if (hook) hook->trigger = 1;  // a row without a voice shows its button as off
    const BacklogEntry* entry = BacklogAt(ctx, e);
    if (!entry) continue;
    if (hook && !entry->voice.empty()) {
      hook->trigger = 0;
      hook->state = kHookIdle;
    }
    const BacklogRow& row = ctx.script.config.backlogRows[size_t(k)];
    if (!row.shown) continue;
    const std::string& who = entry->speaker.empty() ? entry->voiceName : entry->speaker;
    if (!who.empty()) {
      const std::string name = open + who + close;
      DrawPageText(ctx, nameColours, row.nameX, row.nameY, lay.nameSize, name.c_str(), shadow);
    }
    const size_t body = std::min(size_t(std::max(0, entry->bodyStart)), entry->text.size());
    const std::vector<std::string> lines = BacklogBodyLines(std::string_view(entry->text).substr(body), lay.lineBytes);
    const size_t maxLines = lay.lines > 0 ? size_t(lay.lines) : lines.size();
    for (size_t l = 0; l < lines.size() && l < maxLines; ++l) {
      if (lines[l].empty()) continue;
      DrawPageText(ctx, textColours, row.textX, row.textY + int32_t(l) * lineHeight, lay.textSize,
                   lines[l].c_str(), shadow);
    }
  }
  b.pageDrawn = 1;
}

void ScrollBacklogPage(EngineContext& ctx, int32_t d) {
  if (ctx.script.backlogMode) {
    ScrollWindowBacklog(ctx, d);
    return;
  }
  ctx.text.backlog.pageEnd += d;
  DrawBacklogPage(ctx);
}

bool ScrollBacklogPageByInput(EngineContext& ctx) {
  InputRecord& in = ctx.input;
  Backlog& b = ctx.text.backlog;
  if (in.wheelUp) {  // the wheel or Page Up
    in.wheelUp = 0;
    b.pageEnd -= 1;
    DrawBacklogPage(ctx);
  }
  if (in.wheelDown) {
    in.wheelDown = 0;
    const int32_t newest = BacklogCount(ctx) - (ctx.systemData.backlogInWindow ? 1 : 0);
    if (b.pageEnd >= newest) return true;
    b.pageEnd += 1;
    DrawBacklogPage(ctx);
  }
  return false;
}

void DrawBacklogPageOnce(EngineContext& ctx) {
  if (ctx.modes.engineState != kModeBacklog || ctx.text.backlog.pageDrawn) return;
  if (ctx.script.threads[6].running) return;
  // What the script's first turn did to the layers is applied first, so the
  // hook pass of this frame already finds the rows' voice buttons loaded.
  ctx.services.display.updateLayers(ctx);
  DrawBacklogPage(ctx);
}

}  // namespace tavok
