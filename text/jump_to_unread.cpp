#include "text/jump_to_unread.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "common/log.h"
#include "common/quit_signal.h"
#include "engine/engine_context.h"
#include "script/command_rows.h"
#include "script/dispatcher.h"
#include "script/parallel_slots.h"
#include "text/message_engine.h"
#include "text/window_backlog.h"

namespace tavok {
namespace {

// A scene that never reaches an unread message nor its end (a loop of read
// messages) would hold the frame for ever: past this many turns the jump
// gives up where it stands.
constexpr int kTurnLimit = 1 << 20;

// "・・・未読部分までジャンプ・・・" in Shift JIS.
constexpr char kJumpNote[] =
    "\x81\x45\x81\x45\x81\x45\x96\xA2\x93\xC7\x95\x94\x95\xAA\x82\xDC\x82\xC5\x83\x57\x83\x83\x83\x93\x83\x76"
    "\x81\x45\x81\x45\x81\x45";

void ClearMessage(EngineContext& ctx) {
  ctx.text.message = MessageText{};
  ctx.modes.messageActive = 0;
}

void RunSceneTurns(EngineContext& ctx, ScriptThread& t7, HeldMessage& held) {
  int turns = 0;
  do {
    held.seen = 0;
    while (t7.running && !held.seen) {
      if (++turns > kTurnLimit) {
        TV_WARN("text", "jump to unread: no unread message after %d turns of the scene at %06x; the jump stops",
                kTurnLimit, t7.cursor);
        ctx.modes.jumpToUnread = 0;
        return;
      }
      if (QuitSignalled()) return;
      t7.waitClick = 0;  // skipping passes click waits
      RunThread(ctx, t7, 0);
    }
    RunSlotsToEnd(ctx, false);
  } while (ctx.modes.jumpToUnread && t7.running);
}

// Runs the scene until the jump has found its message or the scene ended.
// Each scene turn is a turn of its own, as it would be in a frame of its own
// when skipping: drawn from the menu routine's turn, a long stretch of read
// text would spend that one budget and stop the scene part-way.
void RunSceneFast(EngineContext& ctx) {
  ScriptThread& t7 = Thread(ctx.script, kSceneThread);
  HeldMessage& held = ctx.text.held;
  TurnBudget* const menuTurn = std::exchange(ctx.script.activeBudget, nullptr);
  RunSceneTurns(ctx, t7, held);
  ctx.script.activeBudget = menuTurn;
}

// The message found is the story's waiting message even under a backlog
// shown in the message window: it is logged and coloured as a new message,
// so that leaving the backlog comes back to it and not to an older one.
void StartHeldMessage(EngineContext& ctx, std::string_view text, int32_t id) {
  const int32_t backlogShown = std::exchange(ctx.script.backlogMode, 0);
  StartMessage(ctx, text, id, 1);
  ctx.script.backlogMode = backlogShown;
}

}  // namespace

void RunEmptyLinksOfPassedMessage(EngineContext& ctx, std::string_view text) {
  for (size_t at = text.find("[,*"); at != std::string_view::npos; at = text.find("[,*", at + 3)) {
    const std::string_view rest = text.substr(at + 3);
    const std::string number(rest.substr(0, rest.find(',')));
    const int label = std::atoi(number.c_str());
    if (label < 1 || label > kLabelCount) {
      TV_DEBUG("text", "jump to unread: link label %s outside 1..2048 is not run", number.c_str());
      continue;
    }
    ScriptThread copy = Thread(ctx.script, kSceneThread);
    copy.traceName = "T7 link";
    StartThreadAt(copy, copy.labels[size_t(label - 1)]);
    RunThreadToEnd(ctx, copy, 0);
    RunSlotsToEnd(ctx, false);
  }
}

int JumpToUnreadCommand(CommandCall& c) {
  EngineContext& ctx = c.ctx;
  ScriptThread& t = c.t;
  HeldMessage& held = ctx.text.held;
  ScriptThread& t7 = Thread(ctx.script, kSceneThread);
  ctx.modes.jumpToUnread = 1;
  held.seen = 0;
  ClearMessage(ctx);
  ctx.modes.skipMode = 1;

  RunSceneFast(ctx);
  ctx.modes.jumpToUnread = 0;
  ctx.modes.skipMode = 0;

  ctx.services.text.appendBacklogNote(ctx, kJumpNote);

  // The sound as the scene has left it: the music and the looping effects
  // named at the point reached play again.
  ctx.services.sound.stopVoice(ctx);
  if (!ctx.services.sound.restoreChannels(ctx)) {
    TV_WARN("text", "%s: jump to unread: the music \"%s\" cannot be loaded again", t.traceName,
            ctx.soundSystem.channelNames[kMusicSlot].data());
    return 0;
  }
  const SoundSystem& snd = ctx.soundSystem;
  TV_DEBUG("text", "%s: jump to unread: %s message %d; music %s%s%s", t.traceName,
           t7.running ? "stopped at" : "scene ended after", held.id,
           snd.channelOn[kMusicSlot] ? "\"" : "off", snd.channelOn[kMusicSlot] ? snd.channelNames[kMusicSlot].data() : "",
           snd.channelOn[kMusicSlot] ? "\"" : "");

  if (!t7.running) held.text.fill(0);
  if (held.text[0] == 0) {
    ctx.text.output->ShowWindow(false);  // the message window sprite
    if (ctx.script.backlogMode) RedrawWindowBacklog(ctx);
    return 1;
  }
  const std::string_view text(held.text.data(), strnlen(held.text.data(), held.text.size()));
  StartHeldMessage(ctx, text, held.id);
  if (ctx.script.backlogMode) RedrawWindowBacklog(ctx);
  if (t7.running) return 1;  // the message waits for the reader
  if (!ctx.modes.transitionActive) ctx.modes.skipMode = 1;
  UpdateMessageText(ctx);
  ClearMessage(ctx);
  ctx.modes.skipMode = 0;
  return 1;
}

}  // namespace tavok
