// Restoring the story from a checked saved game's record.
#include <cstring>

#include "common/bytes.h"
#include "common/log.h"
#include "engine/engine_context.h"
#include "graphics/display/display_hooks.h"
#include "graphics/display/layer_slot_io.h"
#include "graphics/display/layer_store.h"
#include "save/game/hook_record.h"
#include "save/game/save_record.h"
#include "save/game/thread_record.h"
#include "script/loader.h"
#include "sound/channels.h"
#include "sound/sound_voice.h"
#include "text/message_engine.h"
#include "text/novel_redraw.h"
#include "text/text_surfaces.h"

namespace tavok {
namespace {

namespace off = save_offset;

// The whole array is zeroed first, so nothing of a longer earlier string survives behind a shorter
// one. At most N - 1 bytes are copied, which keeps a terminator even when the field has none: a
// full 32-byte field read into a 32-byte array gives 31 characters.
template <size_t N>
void TakeString(std::array<char, N>& out, const uint8_t* rec, size_t offset, size_t field) {
  out.fill(0);
  std::memcpy(out.data(), rec + offset, strnlen(reinterpret_cast<const char*>(rec + offset), std::min(field, N - 1)));
}

// The index counts 32-bit words, not bytes: Word(rec, off::kSlotCursor, 3) reads at 0x091D5C + 12
// = 0x091D68.
int32_t Word(const uint8_t* rec, size_t offset, int index = 0) { return LoadI32(rec + offset + 4 * size_t(index)); }

// The script is loaded first and the stored position laid over it, so cursor, return stack and
// click wait come from the record whatever the loader left there. LoadGame has already tested this
// script through CanApply, so a failure here is only logged.
void RestoreSceneThread(EngineContext& ctx, const uint8_t* rec) {
  ScriptState& s = ctx.script;
  ScriptThread& t7 = s.threads[kSceneThread];
  TakeString(s.scriptNames[kSceneThread], rec, off::kSceneScript, off::kFieldName);
  if (!LoadScript(ctx, s.scriptNames[kSceneThread].data(), t7))
    TV_WARN("save", "scene script \"%s\" of the saved game cannot be loaded", s.scriptNames[kSceneThread].data());
  const StoredThread stored = ReadStoredThread(std::span<const uint8_t, kThreadBytes>(rec + off::kSceneThread, kThreadBytes));
  t7.cursor = stored.cursor;
  t7.returnCount = stored.returnCount;
  t7.returnStack = stored.returnStack;
  t7.waitClick = stored.waitClick;
  ScriptConfig& c = s.config;
  c.currentScene = Word(rec, off::kCurrentScene);
  TakeString(c.sceneTitle, rec, off::kSceneTitle, off::kFieldName);
  TakeString(c.sceneSubtitle, rec, off::kSceneSubtitle, off::kFieldName);
}

void RestoreLayers(EngineContext& ctx, const uint8_t* rec) {
  DisplayState& d = ctx.display;
  for (int i = 0; i < kLayerCount; ++i) {
    const uint8_t* in = rec + off::kLayers + size_t(i) * kLayerSlotRecordSize;
    // A layer that PutLayers skipped is still all zeros in the record, so its first word is not 1
    // and the layer stays as the mode change left it.
    if (LoadI32(in) != 1) continue;
    DeserializeLayerSlot(std::span<const uint8_t, kLayerSlotRecordSize>(in, kLayerSlotRecordSize), d.layers[size_t(i)]);
  }
  // Replayed in the next layer update, after the layers reloaded their pictures.
  for (int i = 0; i < kDrawRequestCount; ++i) {
    const uint8_t* in = rec + off::kDrawRequests + size_t(i) * kDrawRequestRecordSize;
    // Reset even when nothing is stored for this entry, so no request from before the load is
    // replayed. Byte 4 is zero in an entry that was never written.
    d.drawRequests[size_t(i)] = DrawRequest{};
    if (in[4]) DeserializeDrawRequest(std::span<const uint8_t, kDrawRequestRecordSize>(in, kDrawRequestRecordSize), d.drawRequests[size_t(i)]);
  }
  d.filterKind = Word(rec, off::kFilterKind);
  // The request flag is not part of the record, so it is raised here beside the restored kind.
  d.filterRequest = 1;
}

void RestoreSound(EngineContext& ctx, const uint8_t* rec) {
  SoundSystem& s = ctx.soundSystem;
  for (int i = 0; i < kSoundSlots; ++i) {
    TakeString(s.channelNames[size_t(i)], rec, off::kChannelNames + size_t(i) * kChannelNameBytes, kChannelNameBytes);
    s.channelOn[size_t(i)] = Word(rec, off::kChannelOn, i);
    s.channelLoop[size_t(i)] = Word(rec, off::kChannelLoop, i);
  }
  // RestoreChannels gets nothing but the context, so the names and flags of all channels have to
  // be in place before it is called.
  RestoreChannels(ctx);
  for (int slot : {kMusicSlot, kFirstEffectSlot, kFirstEffectSlot + 1, kFirstEffectSlot + 2, kFirstEffectSlot + 3,
                   kFirstEffectSlot + 4, kFirstEffectSlot + 5, kFirstEffectSlot + 6, kFirstEffectSlot + 7}) {
    ISoundVoice* v = s.voices[size_t(slot)].get();
    if (v) TV_DEBUG("save", "sound channel %d: \"%s\" %s", slot, s.channelNames[size_t(slot)].data(),
                    v->IsPlaying() ? "playing" : "loaded");
  }
}

// The record keeps no thread for a parallel slot, only its entry number, cursor and flags. The
// thread is copied from the one its global entry points to, as the entries stand after the game
// script's first turn.
void RestoreSlots(EngineContext& ctx, const uint8_t* rec) {
  ScriptState& s = ctx.script;
  for (int k = 0; k < kSlotCount; ++k) {
    ParallelSlot& slot = s.parallelSlots[size_t(k)];
    const int32_t entry = Word(rec, off::kSlotEntry, k);
    // The range test comes before the lookup, so an active slot with entry -1 gives null instead
    // of an index outside the table. An inactive slot, a bad entry and an entry without a thread
    // all end as a cleared slot.
    ScriptThread* source = Word(rec, off::kSlotActive, k) && entry >= 0 && entry < kLabelCount
                               ? s.globalEntries.entryThread[size_t(entry)]
                               : nullptr;
    if (!source) {
      slot.active = 0;
      ClearThread(slot.thread);
      continue;
    }
    // The trace name belongs to the slot, and copying the whole thread would replace it with the
    // source's name.
    const char* name = slot.thread.traceName;
    slot.thread = *source;
    slot.thread.traceName = name;
    slot.startOffset = s.globalEntries.entryOffset[size_t(entry)];
    slot.active = 1;
    slot.loop = Word(rec, off::kSlotLoop, k);
    slot.stepAlways = Word(rec, off::kSlotStepAlways, k);
    slot.entry = entry;
    // The copy also brought the source's own position and waits. The slot resumes at its saved
    // cursor with no wait pending, while startOffset above still comes from the entry.
    slot.thread.cursor = uint32_t(Word(rec, off::kSlotCursor, k));
    slot.thread.running = 1;
    slot.thread.waitFrames = 0;
    slot.thread.waitLayer = 0;
    for (int i = 0; i < kLayerCount; ++i) slot.layerMarks[size_t(i)] = Word(rec, off::kSlotLayerMarks, i);
  }
}

void RestoreNovelPage(EngineContext& ctx, const uint8_t* rec) {
  NovelPage& page = ctx.text.novel;
  page.count = Word(rec, off::kNovelCount);
  // All messages are filled, not only the first count: those past it are zero in the record, which
  // empties texts and voices left from the page before. Voice names lie in rows of ten 50-byte
  // fields, so message 2, voice 3 starts (2 * 10 + 3) * 50 = 1150 bytes in.
  for (int m = 0; m < NovelPage::kMaxMessages; ++m) {
    NovelVoices& v = page.voices[size_t(m)];
    v.count = Word(rec, off::kNovelVoiceCounts, m);
    for (size_t n = 0; n < v.files.size(); ++n)
      TakeString(v.files[n], rec, off::kNovelVoiceNames + (size_t(m) * 10 + n) * 50, 50);
    page.ids[size_t(m)] = Word(rec, off::kNovelIds, m);
    TakeString(page.texts[size_t(m)], rec, off::kNovelTexts + size_t(m) * 1000, 1000);
  }
}

void RestoreVoiceQueue(EngineContext& ctx, const uint8_t* rec) {
  SoundSystem& s = ctx.soundSystem;
  s.voiceQueueCount = Word(rec, off::kVoiceCount);
  // The record holds no queue position, so the restored queue starts at its first name.
  s.voiceQueuePos = 0;
  for (int i = 0; i < kVoiceQueueSize; ++i)
    TakeString(s.voiceQueue[size_t(i)], rec, off::kVoiceNames + size_t(i) * kChannelNameBytes, kChannelNameBytes);
}

}  // namespace

// LoadGame passes saves.saveImage itself as the record, so that buffer must not be written until
// the last field here has been read.
void ApplySaveRecord(EngineContext& ctx, std::span<const uint8_t, kSaveRecordSize> record) {
  const uint8_t* rec = record.data();
  ScriptState& s = ctx.script;
  ClearMessageSurface(ctx);
  ClearPageSurface(ctx);
  ClearHooksForLoad(ctx);

  // Must be set before enterMode, which runs the game script.
  TakeString(s.scriptNames[2], rec, off::kGameScript, off::kFieldName);
  s.config.nameLayer = s.config.nameLayer2 = -1;
  ctx.text.window.nameLayer = ctx.text.window.nameLayer2 = -1;
  ctx.modes.screenActive = 0;
  ctx.modes.engineState = kModeScript0;
  ctx.services.modes.enterMode(ctx, kModeGame, 0);  // empties the scene, runs the game script's first turn

  // All restoring from here on has to follow the mode change, which would empty the scene again.
  // The scene variables likewise replace whatever the game script's first turn set.
  RestoreSceneThread(ctx, rec);
  RestoreLayers(ctx, rec);
  RestoreSound(ctx, rec);
  RestoreSlots(ctx, rec);
  for (int i = 0; i < 1100; ++i) s.sceneVars[size_t(i)] = Word(rec, off::kSceneVars, i);
  // Needs the restored scene thread, since the hooks are registered with copies of it.
  RestoreHooks(ctx, record);

  TextState& text = ctx.text;
  text.window.centerLines = Word(rec, off::kCenterLines);
  text.window.centerVertically = Word(rec, off::kCenterVertically);
  // The record has no novel flag, so the mode is taken from the running state. The page must be
  // filled before it is redrawn.
  if (text.window.novelMode) {
    ClearMessageSurface(ctx);
    RestoreNovelPage(ctx, rec);
    RedrawNovelPage(ctx);
  }
  TakeString(s.config.windowTitle, rec, off::kWindowTitle, s.config.windowTitle.size());
  ctx.services.app.setWindowTitle(ctx, s.config.windowTitle.data());
  RestoreVoiceQueue(ctx, rec);

  const std::string message = RecordString(record, off::kMessageText, off::kMessageBytes);
  // A message that was showing when the game was saved is started again with its id. With the flag
  // set, or with no text, the text becomes the save summary instead: a save made with the scene
  // thread running but no message active brings back an empty summary.
  if (Word(rec, off::kSummaryFlag) == 0 && !message.empty()) {
    StartMessage(ctx, message, Word(rec, off::kMessageId), 1);
  } else {
    ctx.display.saveSummary = message;
    ShowOverlayGroup(ctx, 0, 0);
  }
  // Wakeups are not saved. Clearing them last also drops those set during the steps above.
  for (MusicWakeup& w : s.musicWakeups) w = MusicWakeup{};
}

}  // namespace tavok
