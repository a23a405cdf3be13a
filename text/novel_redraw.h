#pragma once
// Novel mode after a load: the messages already on the restored page are
// drawn again, whole, so the page looks as it did when the game was saved.

namespace tavok {

struct EngineContext;

// Draws every message of ctx.text.novel but the last (the one being shown,
// which the load starts again itself) from the top of a cleared window, with
// no voice, no backlog entry and no read mark; the page's next line is where
// the last of them ended.
void RedrawNovelPage(EngineContext& ctx);

}  // namespace tavok
