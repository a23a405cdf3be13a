#include "text/novel_redraw.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/log.h"
#include "engine/engine_context.h"
#include "text/message_engine.h"
#include "text/message_env.h"
#include "text/message_syntax.h"
#include "text/message_typewriter.h"
#include "text/text_links.h"

namespace tavok {
namespace {

// Types the message just started to its end at once: click waits are passed
// and inline waits cut, as skipping does.
void TypeOutWhole(EngineContext& ctx) {
  MessageEnv env = GatherMessageEnv(ctx);
  env.skipMode = 1;
  MessageText& m = ctx.text.message;
  // Every pass either types up to the next wait or leaves one, so a message
  // of kTextBytes ends well within this many.
  for (int pass = 0; pass < 2 * kTextBytes && !m.textEnded && ctx.modes.messageActive; ++pass) {
    TypeMessageText(ctx.text, env, ctx.modes.messageActive);
    if (m.clickWait && !m.textEnded) AdvanceMessage(ctx.text, env, ctx.modes.messageActive);
  }
  if (!m.textEnded) TV_DEBUG("text", "novel page: message %d did not end when drawn again", m.messageId);
}

}  // namespace

void RedrawNovelPage(EngineContext& ctx) {
  TextState& ts = ctx.text;
  NovelPage& page = ts.novel;
  ts.output->ClearSurface();
  page.nextLine = 0;
  page.nextY = 0;
  const int count = std::min(page.count, NovelPage::kMaxMessages);
  for (int i = 0; i + 1 < count; ++i) {
    const auto& stored = page.texts[size_t(i)];
    const std::string text = msg::ApplyGaijiPairs(std::string_view(stored.data(), strnlen(stored.data(), stored.size())),
                                                  ctx.script.config.gaijiPairs);
    ctx.soundSystem.channelOn[kVoiceSlot] = 0;  // its voice was heard when it was new
    StartMessage(ctx, text, page.ids[size_t(i)], 0);
    TypeOutWhole(ctx);
  }
  ts.message.proceedRequested = 0;
  ClearTextLinks(ts.links);  // a choice drawn again is no choice any more
  ctx.modes.messageActive = 0;
}

}  // namespace tavok
