// Group 5. Bounds are checked operand by operand: a failing one stops the
// thread and fields stored before it stay set.
#include "text/message_commands.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/command_checks.h"
#include "script/command_rows.h"
#include "text/jump_to_unread.h"
#include "text/message_engine.h"
#include "text/message_syntax.h"
#include "text/message_typewriter.h"
#include "text/read_flags.h"

namespace tavok {
namespace {

constexpr CommandRefusal Fail{"text", "message"};

// A layout value kept to its range, with a line saying so when it changes.
int32_t Kept(const ScriptThread& t, int sub, const char* what, int32_t value, int32_t (*clamp)(int32_t)) {
  const int32_t kept = clamp(value);
  if (kept != value)
    TV_DEBUG("text", "%s @%06x: message %d: %s %d kept to %d", t.traceName, t.cursor, sub, what, value, kept);
  return kept;
}

// The layout commands set the message window's state alone.
TextState& TextOf(EngineContext& ctx) { return ctx.text; }
using TextCall = StateCall<TextState>;

// Reads a colour number 1..32 into a 0-based index.
bool ReadColour(TextCall& c, int sub, int32_t& field) {
  const int32_t n = c.in.Number();
  if (c.in.Overran()) return false;
  if (!In(n, 1, kColourCount)) return Fail(c.t, sub, "colour outside 1..32", n);
  field = n - 1;
  return true;
}

void StoreNovelMessage(NovelPage& page, int32_t id, const char* text) {
  if (page.count >= NovelPage::kMaxMessages) {
    TV_WARN("text", "novel page holds %d messages; message %d is not kept on it", page.count, id);
    return;
  }
  page.ids[size_t(page.count)] = id;
  auto& dest = page.texts[size_t(page.count)];
  dest.fill(0);
  std::memcpy(dest.data(), text, strnlen(text, dest.size() - 1));
  ++page.count;
}

int ShowMessage(CommandCall& c) {
  EngineContext& ctx = c.ctx;
  ScriptThread& t = c.t;
  t.waiting = 1;
  t.waitFrames = 0;
  TextState& ts = ctx.text;
  const int32_t id = c.in.Number();
  std::array<char, kTextBytes> text{};
  c.in.String(text);
  if (c.in.Overran()) return 0;
  if (!ctx.modes.jumpToUnread) {
    std::string prepared = msg::ApplyGaijiPairs(text.data(), ctx.script.config.gaijiPairs);
    StartMessage(ctx, prepared, id, 1);
    if (ts.window.novelMode) StoreNovelMessage(ts.novel, id, text.data());
    return 1;
  }
  // The jump to unread text is running the scene fast: hold the message for it.
  ts.held.seen = 1;
  ts.held.id = id;
  ts.held.text = text;
  if (ctx.modes.startSwitches.s) return 1;
  if (ts.window.novelMode) StoreNovelMessage(ts.novel, id, text.data());
  if (!IsRead(ctx.systemData, ctx.script.config.currentScene, id) && !ctx.modes.forcedAutoMode) {
    ctx.modes.jumpToUnread = 0;  // the jump shows this one
    return 1;
  }
  RunEmptyLinksOfPassedMessage(ctx, std::string_view(text.data(), strnlen(text.data(), text.size())));
  return 1;
}

int WindowLayout(TextCall& c) {
  ScriptThread& t = c.t;
  MessageWindow& w = c.state.window;
  const int32_t layer = c.in.Number();
  if (c.in.Overran()) return 0;
  if (!In(layer, 1, kLayerCount)) return Fail(t, 1, "layer outside 1..310", layer);
  const int32_t x = c.in.Number(), y = c.in.Number(), size = c.in.Number();
  if (c.in.Overran()) return 0;
  w.textLayer = layer - 1;
  w.textX = Kept(t, 1, "x", x, ClampLayoutValue);
  w.textY = Kept(t, 1, "y", y, ClampLayoutValue);
  w.fontSize = w.baseFontSize = Kept(t, 1, "text size", size, ClampTextSize);
  for (int32_t* field : {&w.textColour, &w.textReadColour, &w.linkColour, &w.linkHoverColour})
    if (!ReadColour(c, 1, *field)) return 0;
  return 1;
}

int NameLayout(TextCall& c) {
  ScriptThread& t = c.t;
  MessageWindow& w = c.state.window;
  const int32_t l1 = c.in.Number(), l2 = c.in.Number();
  const int32_t x = c.in.Number(), y = c.in.Number(), size = c.in.Number();
  if (c.in.Overran()) return 0;
  w.nameLayer = In(l1, 1, kLayerCount) ? l1 - 1 : -1;
  w.nameLayer2 = In(l2, 1, kLayerCount) ? l2 - 1 : -1;
  w.nameX = Kept(t, 2, "name x", x, ClampLayoutValue);
  w.nameY = Kept(t, 2, "name y", y, ClampLayoutValue);
  w.nameSize = Kept(t, 2, "name size", size, ClampTextSize);
  return ReadColour(c, 2, w.nameColour) && ReadColour(c, 2, w.nameReadColour) ? 1 : 0;
}

int WaitHooks(TextCall& c) {
  ScriptThread& t = c.t;
  const int32_t a = c.in.Number();
  if (c.in.Overran()) return 0;
  if (!In(a, 1, kLabelCount)) return Fail(t, 4, "label outside 1..2048", a);
  const int32_t b = c.in.Number();
  if (c.in.Overran()) return 0;
  if (!In(b, 1, kLabelCount)) return Fail(t, 4, "label outside 1..2048", b);
  MessageWindow& w = c.state.window;
  w.waitEndThread = std::make_shared<ScriptThread>(t);
  w.waitEndLabel = t.labels[size_t(a - 1)];
  w.waitStartThread = std::make_shared<ScriptThread>(t);
  w.waitStartLabel = t.labels[size_t(b - 1)];
  return 1;
}

int BacklogColours(TextCall& c) {
  MessageWindow& w = c.state.window;
  return ReadColour(c, 3, w.nameBacklogColour) && ReadColour(c, 3, w.textBacklogColour) ? 1 : 0;
}

int NovelMode(TextCall& c) {
  c.state.window.novelMode = c.in.Byte();
  return c.in.Overran() ? 0 : 1;
}

int NovelClear(TextCall& c) {
  if (c.state.window.novelMode) {
    c.state.output->ClearSurface();
    ClearNovelPage(c.state.novel);
  }
  return 1;
}

int CentreLines(TextCall& c) {
  const int lines = c.in.Byte(), vertical = c.in.Byte();
  if (c.in.Overran()) return 0;
  c.state.window.centerLines = lines;
  c.state.window.centerVertically = vertical;
  return 1;
}

constexpr CommandRow kRows[] = {
#define TAVOK_COMMAND(sub, mnemonic, signature, summary, handler) \
  {sub, mnemonic, signature, BindHandler<&TextOf, &handler>()},
#include "script/commands/message_commands.inc"
#undef TAVOK_COMMAND
};
constexpr CommandRowIndex kIndex = IndexRows(kRows, commands::kGroupMessage);

}  // namespace

int RunMessageCommand(EngineContext& ctx, ScriptThread& t, int slot) {
  return RunCommandRows(ctx, t, slot, kMessageRowGroup);
}

const CommandRowGroup kMessageRowGroup{&RunMessageCommand, &kIndex, "message"};

}  // namespace tavok
