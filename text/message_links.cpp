#include "text/message_links.h"

#include <algorithm>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/dispatcher.h"
#include "text/text_links.h"

namespace tavok {
namespace {

// Starts label 1..2048 of the link's thread; any other number starts nothing.
void StartLabel(TextLink& link, int32_t label) {
  if (label < 1 || label > kLabelCount) return;
  StartThreadAt(link.linkThread, link.linkThread.labels[size_t(label - 1)]);
}

// One turn, or the whole run while skipping or with effects cut.
void RunOnce(EngineContext& ctx, TextLink& link) {
  if (ctx.modes.skipMode || ctx.systemData.screenEffect == 2) {
    RunThreadToEnd(ctx, link.linkThread, 0);
    ctx.modes.transitionActive = 0;
  } else {
    RunThread(ctx, link.linkThread, 0);
  }
}

void Redraw(EngineContext& ctx, const TextLink& link, int32_t colourIndex) {
  if (!link.linkText[0]) return;
  const ColourPair colours = ctx.text.colourTable[size_t(std::clamp(colourIndex, 0, kColourCount - 1))];
  ctx.text.output->DrawText(colours, link.left, link.top, link.size, link.linkText.data());
}

void DriveLink(EngineContext& ctx, TextLink& link) {
  InputRecord& in = ctx.input;
  const MessageWindow& w = ctx.text.window;
  if (link.linkState == kLinkClicked) {
    RunOnce(ctx, link);
    if (!link.linkThread.running) link.linkState = kLinkNew;  // tested again from the next frame
    return;
  }
  const bool inside = in.x >= link.left && in.x <= link.right && in.y >= link.top && in.y <= link.bottom;
  if (inside && in.leftPress) {
    // The press is the link's. The button stays down, so once the click
    // label's code is done the same click advances the message past the choice.
    in.leftPress = 0;
    link.linkState = kLinkClicked;
    StartLabel(link, link.clickLabel);
  } else if (inside && in.leftDown) {
    // Held down from an earlier press: no new click, no hover.
  } else if (inside) {
    if (link.linkState != kLinkHovered) {
      Redraw(ctx, link, w.linkHoverColour);
      link.linkState = kLinkHovered;
      StartLabel(link, link.hoverLabel);
    }
  } else if (link.linkState != kLinkNormal) {
    Redraw(ctx, link, w.linkColour);
    link.linkState = kLinkNormal;
    StartLabel(link, link.showLabel);
  }
  RunOnce(ctx, link);
}

}  // namespace

bool DriveTextLinks(EngineContext& ctx) {
  TextState& ts = ctx.text;
  const int count = std::min(ts.message.linkCount, kLinkCount);
  for (int i = 0; i < count && i < ts.message.linkCount; ++i) {
    const int32_t before = ctx.modes.transitionActive;
    DriveLink(ctx, ts.links.records[size_t(i)]);
    if (ctx.modes.transitionActive && !before) return false;
  }
  return true;
}

bool LinkThreadRunning(const TextState& ts) {
  const int count = std::min(ts.message.linkCount, kLinkCount);
  for (int i = 0; i < count; ++i)
    if (ts.links.records[size_t(i)].linkThread.running) return true;
  return false;
}

}  // namespace tavok
