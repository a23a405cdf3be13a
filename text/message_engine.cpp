/*
 * Joins the message logic to the engine context. StartMessage copies the script configuration into
 * the window record, starts the text and then settles voice and backlog; from then on typing and
 * input are two separate calls a frame on the same ctx.text.message. Settings and flags reach the
 * text logic as a MessageEnv gathered anew by each of these calls, and results go back through
 * ctx.modes, ctx.soundSystem and the service pointers.
 */
#include "text/message_engine.h"

#include <algorithm>
#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/command_groups.h"
#include "script/dispatcher.h"
#include "script/flow_commands.h"
#include "script/hooks/hook_registry.h"
#include "text/backlog_ring.h"
#include "text/font_list.h"
#include "text/message_commands.h"
#include "text/message_env.h"
#include "text/message_links.h"
#include "text/message_typewriter.h"
#include "text/reading_modes.h"
#include "text/self_voicing.h"
#include "text/text_surfaces.h"
#include "text/window_backlog.h"

namespace tavok {
namespace {

template <size_t N>
std::string_view CString(const std::array<char, N>& a) {
  // strnlen stops at N, so an array filled to its last byte without a terminator still gives a
  // bounded view.
  return std::string_view(a.data(), strnlen(a.data(), N));
}

void RunWaitHook(EngineContext& ctx, const std::shared_ptr<ScriptThread>& thread, uint32_t label) {
  if (!thread || !thread->code) return;
  StartThreadAt(*thread, label);
  RunThreadToEnd(ctx, *thread, 0);
}

void ClearMessageState(EngineContext& ctx) {
  // Resets clickWait but not waitHookActive, which belongs to the window: if the start hook has
  // run, the next UpdateMessageWindow that reaches its hooks still runs the end hook.
  ctx.text.message = MessageText{};
  ctx.modes.messageActive = 0;
}

int WindowShown(EngineContext& ctx) { return ctx.text.windowVisible; }

void ClearPage(EngineContext& ctx) { ClearPageSurface(ctx); }

// Voice commands in novel mode: the voices of the message about to be shown
// (the one the next show command stores at `count`). The first voice goes to
// slot 0; further ones follow it, up to 10 in all.
void RecordNovelVoice(EngineContext& ctx, const char* name, int first) {
  NovelPage& page = ctx.text.novel;
  if (page.count >= NovelPage::kMaxMessages) return;
  NovelVoices& v = page.voices[size_t(page.count)];
  size_t slot = 0;
  if (first) {
    v = NovelVoices{};
  } else {
    // `count` is the index of the last voice, not their number: the first leaves it at 0, the
    // second goes to slot 1 and makes it 1, and at 9 another would need slot 10 of 10, so it is
    // dropped.
    if (v.count + 1 >= int32_t(v.files.size())) return;
    slot = size_t(v.count + 1);
    ++v.count;
  }
  v.files[slot].fill(0);
  std::strncpy(v.files[slot].data(), name ? name : "", v.files[slot].size() - 1);
}

int NovelModeOn(EngineContext& ctx) { return ctx.text.window.novelMode; }

int32_t PenPosition(EngineContext& ctx, int axis) {
  const TextState& ts = ctx.text;
  return axis == 0 ? ts.window.textX + ts.message.penX : ts.window.textY + ts.message.penY;
}

}  // namespace

// readColours and backlogColours stay 0 here. StartMessage sets them on its own copy, so the
// typing calls of later frames do not see them. sceneThread is a pointer into the script state,
// not a copy.
MessageEnv GatherMessageEnv(EngineContext& ctx) {
  MessageEnv env;
  const SystemData& sd = ctx.systemData;
  env.engineState = ctx.modes.engineState;
  env.framesPerSecond = ctx.modes.framesPerSecond;
  env.textSpeed = sd.textSpeed;
  env.autoCharSpeed = sd.autoCharSpeed;
  env.forcedAutoCharSpeed = ctx.script.forcedAutoCharSpeed;
  env.skipMode = ctx.modes.skipMode;
  env.autoMode = ctx.modes.autoMode;
  env.forcedAutoMode = ctx.modes.forcedAutoMode;
  env.screenEffect = sd.screenEffect;
  env.backlogShown = ctx.script.backlogMode;
  env.newestShownAgain = ctx.script.backlogMode && ctx.text.backlog.showingNewest;
  env.voicePlaying = ctx.services.sound.isVoicePlaying(ctx) ? 1 : 0;
  env.windowTransparency = sd.windowTransparency;
  env.fontFace.assign(CString(sd.fontFace));
  env.dropShadow = sd.dropShadow;
  env.sceneThread = &Thread(ctx.script, kSceneThread);
  return env;
}

void SyncMessageConfig(EngineContext& ctx) {
  const ScriptConfig& c = ctx.script.config;
  MessageWindow& w = ctx.text.window;
  w.charsPerLine = ClampLayoutValue(c.charsPerLine);
  w.maxLines = ClampLayoutValue(c.maxLines);
  w.noLineStart.assign(CString(c.noLineStart));
  w.noLineEnd.assign(CString(c.noLineEnd));
  w.nameOpen.assign(CString(c.nameOpen));
  w.nameClose.assign(CString(c.nameClose));
  w.nameAliasMark.assign(CString(c.nameAliasMark));
  w.showNameBrackets = c.showNameBrackets;
  w.gaijiPairs = c.gaijiPairs;
  w.emphasisMarks = c.emphasisMarks;
  ctx.text.colourTable = c.colourTable;
  ctx.text.gaijiFolder.assign(CString(c.gaijiFolder));
}

// The first literal is a backslash and the letter n, not a newline byte. Only exact matches are
// left out: "_r_r" and an empty text are logged.
bool ShouldLogMessage(std::string_view text) { return text != "\\n" && text != "_r"; }

void StartMessage(EngineContext& ctx, std::string_view text, int32_t id, int logIt) {
  SyncMessageConfig(ctx);
  MessageEnv env = GatherMessageEnv(ctx);
  if (logIt && !ctx.script.backlogMode) env.readColours = DecideMessageRead(ctx, id) ? 1 : 0;
  // An old message in the window backlog: its own colours; the waiting one
  // shown again: the read colours when read text is coloured.
  if (ctx.script.backlogMode && !env.newestShownAgain) env.backlogColours = 1;
  if (env.newestShownAgain) env.readColours = ctx.systemData.changeReadTextColour ? 1 : 0;
  StartMessageText(ctx.text, env, ctx.modes.messageActive, text, id);
  // The speaker's voice: the one set for this message by the voice command.
  MessageText& m = ctx.text.message;
  SoundSystem& snd = ctx.soundSystem;
  const char* voice = m.voiceName.data();
  // Without a voice name the slot's flag goes off, so both tests below treat the message as
  // voiceless whatever was set before.
  if (!*voice) snd.channelOn[kVoiceSlot] = 0;
  // The voice button: its trigger routine shows whether this message has a voice.
  if (snd.channelOn[kVoiceSlot]) {
    ClearRoleHook(ctx, kRoleVoice);
  } else {
    SetRoleTrigger(ctx, kRoleVoice, 1);
  }
  ctx.services.sound.setMessageSpeaker(ctx, voice);
  // With skipMode 1 and stopSkipRequest 0 no voice starts; with both at 1 it does. The speaker has
  // been recorded above in either case.
  if (snd.channelOn[kVoiceSlot] && (!(ctx.modes.fastForward || ctx.modes.skipMode) || ctx.modes.stopSkipRequest))
    m.speakerIndex = ctx.services.sound.startMessageVoice(ctx, voice);
  if (logIt && !ctx.script.backlogMode && ShouldLogMessage(text)) {
    AppendBacklog(ctx);
    SpeakMessage(ctx);
  }
}

void UpdateMessageText(EngineContext& ctx) {
  MessageEnv env = GatherMessageEnv(ctx);
  TypeMessageText(ctx.text, env, ctx.modes.messageActive);
}

// messageActive stays as it is, so the message is only out of sight: active but not visible is the
// state in which UpdateMessageWindow waits for the click that reopens the window.
void HideMessageWindow(EngineContext& ctx) {
  ctx.text.windowVisible = 0;
  ctx.text.output->ShowWindow(false);
}

void UpdateMessageWindow(EngineContext& ctx) {
  if (ctx.modes.engineState != kModeGame) {
    ctx.modes.fastForward = 0;
    ctx.modes.clickHoldFrames = 0;
    return;
  }
  TextState& ts = ctx.text;
  MessageText& m = ts.message;
  InputRecord& in = ctx.input;
  const SystemData& sd = ctx.systemData;
  // Taken before links, skipping and the backlog run, so env.backlogShown keeps its value even if
  // those steps change backlogMode, while the flags read through ctx.modes below are current.
  const MessageEnv env = GatherMessageEnv(ctx);

  if (!DriveTextLinks(ctx)) return;  // a link's code started a transition

  if (CountAutoWait(ctx)) return;
  SkipByClickFunction(ctx);
  if (ctx.script.backlogMode && UpdateWindowBacklog(ctx)) return;
  HoldToSkip(ctx);

  // Hiding the window by a click function or X/Space, and showing it again.
  if (ctx.modes.messageActive && ts.windowVisible) {
    bool hide = false;
    if (!ctx.modes.forcedAutoMode) {
      if (in.middlePress && sd.middleClickFunction == 1) {
        // Left set, this press would also meet the reopening test below in the same frame and
        // bring the window straight back.
        in.middlePress = 0;
        hide = true;
      } else if (in.rightPress && sd.rightClickFunction == 1) {
        in.rightPress = 0;
        hide = true;
      }
    }
    if (in.hideKey) {
      in.hideKey = 0;
      hide = true;
    }
    if (hide) {
      TV_DEBUG("text", "message window hidden by the player");
      HideMessageWindow(ctx);
    }
  }
  // A hidden message stands still: the return below is taken with or without a click, so it
  // neither advances nor runs hooks. The reopening click is cleared and does not advance it
  // either.
  if (ctx.modes.messageActive && !ts.windowVisible) {
    if (in.leftDown || in.middlePress || in.rightPress) {
      in.leftDown = in.middlePress = in.rightPress = 0;
      ctx.modes.clickHoldFrames = 0;
      ts.windowVisible = 1;
      ts.output->ShowWindow(true);
    }
    return;
  }

  if (!in.leftDown) ctx.modes.clickHoldFrames = -1;
  const bool request = ctx.modes.clickHoldFrames == 0 || in.wheelDown || ctx.modes.fastForward || ctx.modes.forcedAutoMode ||
                       ctx.modes.autoMode || env.backlogShown || m.proceedRequested;
  // While a link's code runs the reader cannot move past the message.
  if (request && ctx.modes.messageActive && !LinkThreadRunning(ts)) {
    // Cleared only when acted on, so a request made while a link's code runs stays pending for a
    // later frame.
    m.proceedRequested = 0;
    // Saved first because AdvanceMessage may change clickWait. A request during typing finds it 0
    // and leaves the voices alone.
    const bool leavesWait = m.clickWait != 0;
    // An old message in the window backlog has no queue of its own: the
    // waiting message's further voices stay for it.
    if (leavesWait && !env.backlogShown) ctx.services.sound.playNextQueuedVoice(ctx);
    AdvanceMessage(ts, env, ctx.modes.messageActive);
    if (leavesWait) {
      SpeakPastClickWait(ctx);
      if (!ctx.modes.messageActive) ctx.services.sound.cutVoiceOnClick(ctx);
      ctx.soundSystem.channelOn[kVoiceSlot] = 0;  // this message's voice is done with
    }
  }

  // Click-wait hooks.
  MessageWindow& w = ts.window;
  // waitHookActive makes each hook run once per wait: the start hook sets it to 1, further frames
  // of the same wait do nothing, and the end hook puts it back to 0. Showing the backlog counts as
  // an end, so the start hook runs again afterwards if the wait still holds.
  if ((!m.clickWait || env.backlogShown) && w.waitHookActive) {
    w.waitHookActive = 0;
    RunWaitHook(ctx, w.waitEndThread, w.waitEndLabel);
  }
  if (m.clickWait && !env.backlogShown && !w.waitHookActive) {
    w.waitHookActive = 1;
    RunWaitHook(ctx, w.waitStartThread, w.waitStartLabel);
  }
}

void ApplyTextSettings(EngineContext& ctx) {
  const SystemData& sd = ctx.systemData;
  ctx.text.textFace.fill(0);
  std::string_view face = CString(sd.fontFace);
  // The array was just zeroed and its last byte is never written, so a face name that is too long
  // is cut but stays terminated.
  std::memcpy(ctx.text.textFace.data(), face.data(), std::min(face.size(), ctx.text.textFace.size() - 1));
  ctx.text.dropShadow = sd.dropShadow;
}

void InstallMessageWindow(EngineContext& ctx) {
  InstallTextDrawing(ctx);
  ApplyTextSettings(ctx);
  InstallCommandRows(ctx, 5, kMessageRowGroup);
  InstallFlowCommand(ctx, 12, &HideMessageWindowCommand);
  InstallReadingModes(ctx);
  InstallBacklog(ctx);
  // A reference, so the assignments land in the context itself; other files cannot call the
  // unnamed namespace's helpers by name.
  TextServices& text = ctx.services.text;
  text.hideMessageWindow = &HideMessageWindow;
  text.textPenPosition = &PenPosition;
  text.clearPageSurface = &ClearPage;
  text.clearMessageText = &ClearMessageState;
  text.windowVisible = &WindowShown;
  text.recordNovelVoice = &RecordNovelVoice;
  text.novelMode = &NovelModeOn;
  text.listFonts = &ListFontsOnce;
}

}  // namespace tavok
