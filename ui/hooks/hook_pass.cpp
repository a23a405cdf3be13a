#include "ui/hooks/hook_pass.h"

#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/display_hooks.h"
#include "script/dispatcher.h"
#include "script/hooks/hook_registry.h"

namespace tavok {
namespace {

constexpr int kMessageWindowGroup = 0;  // overlay group of the message window sprite

// Starts a routine (or redirects an owner) at an offset; 0 means none.
void Start(ScriptThread* t, uint32_t offset) {
  if (t && offset) StartThreadAt(*t, offset);
}

void RunTurn(EngineContext& ctx, ScriptThread& t, uint32_t entry) {
  if (entry) RunThread(ctx, t, 0);
}

// A layer takes part only once its picture is loaded: it has its cell and sprite.
bool LayerReady(const LayerSlot& s) { return s.surface && s.sprite; }

bool IsRole(const EngineContext& ctx, int role, int j) { return RoleLayer(ctx, role) == j; }

// The layer of a role whose hook is registered: a button the keys can click.
// Roles name layer 1 until a script sets them; a key that finds no button is
// left to the reading modes' own key handling.
int ButtonLayer(const EngineContext& ctx, int role) {
  const int layer = RoleLayer(ctx, role);
  return layer >= 0 && ctx.hooks.records[size_t(layer)].enabled ? layer : -1;
}

struct Pass {
  EngineContext& ctx;
  InputRecord& in;
  bool game;
  int items = 0;
  int choices = 0;
  bool handled = false;

  explicit Pass(EngineContext& c) : ctx(c), in(c.input), game(c.modes.engineState == kModeGame) {}

  // Step 1: keys that click a role's button. True: the layer was clicked by key.
  // `skipLayer` is set when the layer must be passed over entirely.
  bool KeyShortcut(int j, const LayerSlot& s, bool& skipLayer) {
    if (!game) return false;
    if (j == ButtonLayer(ctx, kRoleAuto) && in.autoKey && !ctx.modes.autoMode) {
      if (ctx.modes.skipMode) {
        ctx.modes.skipMode = 0;
        ClearRoleHook(ctx, kRoleSkip);
      }
      in.autoKey = 0;
      return true;
    }
    const int skipRole = ButtonLayer(ctx, kRoleSkip);
    if (in.ctrlKey && skipRole >= 0 && j > skipRole) {
      skipLayer = true;
      return false;
    }
    if (j == skipRole && in.ctrlKey && !ctx.modes.ctrlSkip && !ctx.modes.skipMode && !ctx.modes.transitionActive &&
        !ctx.script.currentMessageUnread && Thread(ctx.script, kSceneThread).running) {
      if (ctx.modes.autoMode) {
        ctx.modes.autoMode = 0;
        ClearRoleHook(ctx, kRoleAuto);
      }
      ctx.modes.ctrlSkip = 1;
      return true;  // Ctrl stays set: skipping lasts while it is held
    }
    if (j == ButtonLayer(ctx, kRoleVoice) && in.voiceKey && s.visible) {
      in.voiceKey = 0;
      return true;
    }
    return false;
  }

  // Step 2: whether the hook of layer j takes part at all.
  bool TakesPart(const HookRecord& h, const LayerSlot& s) const {
    if (!h.enabled || !LayerReady(s)) return false;
    if (game && s.group == 2 && !OverlayGroupShown(ctx, kMessageWindowGroup)) return false;
    if (ctx.modes.engineState == kModeSystemMenu) return s.group == 4;
    if (ctx.modes.screenActive) return s.group == 3;
    return true;
  }

  // Step 3: a triggered hook runs its trigger routine instead of reacting.
  bool RunTrigger(HookRecord& h) {
    if (h.trigger) {
      h.trigger = 0;
      if (h.triggerEntry) {
        h.state = kHookTriggered;
        Start(&h.TriggerThread(), h.triggerEntry);
        RunThread(ctx, h.TriggerThread(), 0);
      }
      return true;
    }
    if (h.state == kHookTriggered) {
      RunTurn(ctx, h.TriggerThread(), h.triggerEntry);
      return true;
    }
    return false;
  }

  void Click(int j, HookRecord& h, const LayerSlot& s) {
    in.selection = 0;
    if (!h.clickOffset) {
      handled = true;
      return;
    }
    in.leftDown = 0;
    if (in.keyClick) in.leftUp = 1;
    // The skip button does not start skipping unread text; a lower layer may take the click.
    if (IsRole(ctx, kRoleSkip, j) && ctx.script.currentMessageUnread) return;
    h.state = kHookIdle;
    Start(h.clickOwner, h.clickOffset);
    if (s.group == 1) ctx.services.text.clearMessageText(ctx);
    handled = true;
  }

  void Hover(HookRecord& h, bool keyboardSelected) {
    if (h.state == kHookIdle && !in.leftUp && h.pressOffset) {
      Start(h.pressOwner, h.pressOffset);  // held down over the layer; the over routine waits
      return;
    }
    if (h.state != kHookOverRunning && h.overEntry) {
      h.state = kHookOverRunning;
      Start(&h.OverThread(), h.overEntry);
      if (!keyboardSelected) in.selection = 0;
    }
    RunTurn(ctx, h.OverThread(), h.overEntry);
    handled = true;
  }

  void Layer(int j) {
    HookRecord& h = HookOf(ctx.hooks, j);
    const LayerSlot& s = ctx.display.layers[size_t(j)];
    bool skipLayer = false;
    const bool byKey = KeyShortcut(j, s, skipLayer);
    if (skipLayer) return;
    if (byKey) {
      in.x = s.x;
      in.y = s.y;
      in.leftPress = 1;
    } else if (!TakesPart(h, s)) {
      return;
    }
    if (RunTrigger(h)) return;

    // Right and bottom edges belong to the layer.
    const int32_t w = s.surface ? s.surface->GetWidth() : 0;
    const int32_t ht = s.surface ? s.surface->GetHeight() : 0;
    const bool counted = !(game && s.group == 2);
    if (counted) ++items;
    if (game && s.group == 1) ++choices;

    const bool inside = in.x >= s.x && in.x <= s.x + w && in.y >= s.y && in.y <= s.y + ht;
    // A keyboard selection names the items by their count from the top; an
    // uncounted layer never matches one.
    const bool keyboardSelected = in.selection != 0 && counted && in.selection == items;
    const bool hit = (inside && s.visible && in.selection == 0) || keyboardSelected;
    if (!hit) {
      if (h.state != kHookLeft && h.leaveEntry) {
        h.state = kHookLeft;
        Start(&h.LeaveThread(), h.leaveEntry);
      }
      RunTurn(ctx, h.LeaveThread(), h.leaveEntry);
      return;
    }
    if (!s.visible || handled) return;
    if (ctx.script.backlogMode && !(IsRole(ctx, kRoleVoice, j) || IsRole(ctx, kRoleBacklogButton1, j) ||
                                    IsRole(ctx, kRoleBacklogButton2, j) || IsRole(ctx, kRoleBacklogButton3, j)))
      return;
    if (s.group == 2 && (ctx.modes.autoMode || ctx.modes.skipMode || ctx.modes.transitionActive || keyboardSelected)) return;
    const bool clicks = in.leftPress && (in.keyClick ? keyboardSelected : !keyboardSelected);
    if (clicks) {
      Click(j, h, s);
    } else {
      Hover(h, keyboardSelected);
    }
  }
};

}  // namespace

void RunHookPass(EngineContext& ctx) {
  Pass pass(ctx);
  for (int j = kHookCount - 1; j >= 0; --j) pass.Layer(j);
  ctx.input.selectionCount = pass.items;
  ctx.input.choiceCount = pass.game ? pass.choices : -1;
}

}  // namespace tavok
