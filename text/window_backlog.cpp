#include "text/window_backlog.h"

#include <algorithm>
#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/hooks/hook_registry.h"
#include "text/backlog_ring.h"
#include "text/message_engine.h"

namespace tavok {
namespace {

constexpr int kRoleBacklogOpen = 4;  // its trigger routine runs while the window backlog shows
constexpr int kFirstBacklogButtonRole = 6, kLastBacklogButtonRole = 8;

bool SceneRuns(const EngineContext& ctx) { return ctx.script.threads[kSceneThread].running != 0; }

// While the scene runs the newest entry is the message waiting on screen, so
// the last old one is the entry before it.
int32_t LastOldEntry(const EngineContext& ctx) { return BacklogCount(ctx) - (SceneRuns(ctx) ? 2 : 1); }

// The entry's voice becomes the pending voice of the message shown (played
// only by the voice button while the backlog shows).
void SetPendingVoice(EngineContext& ctx, const BacklogEntry& e) {
  SoundSystem& s = ctx.soundSystem;
  ChannelName& name = s.channelNames[kVoiceSlot];
  name.fill(0);  // a message without a voice must not replay the last one's
  if (e.voice.empty()) {
    s.channelOn[kVoiceSlot] = 0;
    return;
  }
  std::memcpy(name.data(), e.voice.data(), std::min(e.voice.size(), name.size() - 1));
  s.channelOn[kVoiceSlot] = 1;
}

void ShowEntry(EngineContext& ctx, int32_t index) {
  const BacklogEntry* e = BacklogAt(ctx, index);
  if (!e) {
    TV_WARN("text", "window backlog: entry %d of %d does not exist", index, BacklogCount(ctx));
    return;
  }
  SetPendingVoice(ctx, *e);
  StartMessage(ctx, e->text, index, 1);
}

// The waiting message again, typed whole at once; or, with no scene, no
// message at all.
void ShowWaitingMessage(EngineContext& ctx) {
  Backlog& b = ctx.text.backlog;
  const BacklogEntry* newest = BacklogAt(ctx, BacklogCount(ctx) - 1);
  if (!SceneRuns(ctx) || !newest) {
    ctx.text.output->ShowWindow(false);
    return;
  }
  SetPendingVoice(ctx, *newest);
  b.showingNewest = 1;
  StartMessage(ctx, newest->text, b.liveMessageId, 1);
  UpdateMessageText(ctx);
  b.showingNewest = 0;
}

// The menu bar's items as they were before the backlog greyed them.
std::array<int32_t*, 6> MenuFlags(EngineContext& ctx) {
  MenuState& m = ctx.ui.menuState;
  return {&m.loadEnabled, &m.saveEnabled, &m.jumpEnabled, &m.command1006Enabled, &m.titleEnabled,
          &m.settingsEnabled};
}

void EndWindowBacklog(EngineContext& ctx) {
  const std::array<int32_t*, 6> flags = MenuFlags(ctx);
  for (size_t i = 0; i < flags.size(); ++i) *flags[i] = ctx.text.backlog.menuFlagsBefore[i];
  ctx.services.app.refreshMenu(ctx);
  ctx.script.backlogMode = 0;
  ctx.script.backlogClosePending = 0;
  ClearRoleHook(ctx, kRoleBacklogOpen);
  for (int role = kFirstBacklogButtonRole; role <= kLastBacklogButtonRole; ++role)
    ctx.services.eventHooks.setHookRoleLayerVisible(ctx, role, 0);
}

}  // namespace

void ShowBacklogInWindow(EngineContext& ctx) {
  Backlog& b = ctx.text.backlog;
  b.windowPos = LastOldEntry(ctx);
  b.windowRedraw = 1;
  b.liveMessageId = ctx.text.message.messageId;
  const std::array<int32_t*, 6> flags = MenuFlags(ctx);
  for (size_t i = 0; i < flags.size(); ++i) b.menuFlagsBefore[i] = *flags[i];
  TV_DEBUG("text", "window backlog opened at entry %d of %d", b.windowPos, BacklogCount(ctx));
}

bool UpdateWindowBacklog(EngineContext& ctx) {
  Backlog& b = ctx.text.backlog;
  InputRecord& in = ctx.input;
  bool moved = false, leave = false;
  if (in.wheelUp) {  // the wheel or Page Up
    in.wheelUp = 0;
    if (b.windowPos > 0) {
      --b.windowPos;
      moved = true;
    }
  }
  if (in.wheelDown) {
    in.wheelDown = 0;
    if (b.windowPos >= LastOldEntry(ctx)) {
      leave = true;
    } else {
      ++b.windowPos;
      moved = true;
    }
  }
  if (moved || b.windowRedraw) {
    b.windowRedraw = 0;
    ShowEntry(ctx, b.windowPos);
  }
  if (!leave && !ctx.script.backlogClosePending && !in.leftDown && !in.middlePress && !in.rightPress) return false;
  TV_DEBUG("text", "window backlog left at entry %d", b.windowPos);
  ShowWaitingMessage(ctx);
  ClearInput(in);
  ctx.modes.clickHoldFrames = 0;
  EndWindowBacklog(ctx);
  return true;
}

void ScrollWindowBacklog(EngineContext& ctx, int32_t d) {
  Backlog& b = ctx.text.backlog;
  if (d < 0) {
    if (b.windowPos == 0) return;
    --b.windowPos;
  } else if (b.windowPos >= LastOldEntry(ctx)) {
    ctx.script.backlogClosePending = 1;
    return;
  } else {
    ++b.windowPos;
  }
  b.windowRedraw = 1;
}

void RedrawWindowBacklog(EngineContext& ctx) {
  Backlog& b = ctx.text.backlog;
  b.windowPos = std::clamp(b.windowPos, 0, std::max(0, LastOldEntry(ctx)));
  b.windowRedraw = 1;
  b.liveMessageId = ctx.text.message.messageId;
  TV_DEBUG("text", "window backlog redrawn at entry %d of %d", b.windowPos, BacklogCount(ctx));
}

void CloseWindowBacklog(EngineContext& ctx) {
  if (!ctx.script.backlogMode) return;
  TV_DEBUG("text", "window backlog closed by a mode change at entry %d", ctx.text.backlog.windowPos);
  ShowWaitingMessage(ctx);
  EndWindowBacklog(ctx);
}

}  // namespace tavok
