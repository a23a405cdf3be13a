#include "text/backlog_ring.h"

#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "text/backlog_page.h"
#include "text/window_backlog.h"

namespace tavok {

namespace {

std::string FromName(const char* s, size_t cap) { return std::string(s, strnlen(s, cap)); }

void Push(EngineContext& ctx, BacklogEntry&& e) {
  Backlog& b = ctx.text.backlog;
  if (b.entries.size() >= Backlog::kCapacity) {
    b.entries.pop_front();
    TV_DEBUG("text", "backlog full at %zu entries: the oldest is dropped", Backlog::kCapacity);
  }
  b.entries.push_back(std::move(e));
}

int ModeBacklogCount(EngineContext& ctx) { return BacklogCount(ctx); }

void NoteHook(EngineContext& ctx, const char* text) { AppendBacklogNote(ctx, text ? text : ""); }

bool EntryVoices(EngineContext& ctx, int32_t index, BacklogVoices& out) {
  const BacklogEntry* e = BacklogAt(ctx, index);
  if (!e) return false;
  out.speaker = e->voiceName;
  out.firstVoice = e->voice;
  out.queued = e->voices;
  return true;
}

}  // namespace

void AppendBacklog(EngineContext& ctx) {
  const MessageText& m = ctx.text.message;
  const SoundSystem& s = ctx.soundSystem;
  BacklogEntry e;
  e.text = FromName(m.displayText.data(), m.displayText.size());
  e.bodyStart = m.textPos;
  e.speaker = FromName(m.speakerName.data(), m.speakerName.size());
  e.voiceName = FromName(m.voiceName.data(), m.voiceName.size());
  if (s.channelOn[kVoiceSlot]) e.voice = FromName(s.channelNames[kVoiceSlot].data(), kChannelNameBytes);
  for (int32_t i = 0; i < s.voiceQueueCount && i < kVoiceQueueSize; ++i)
    e.voices.push_back(FromName(s.voiceQueue[size_t(i)].data(), kChannelNameBytes));
  Push(ctx, std::move(e));
}

void AppendBacklogNote(EngineContext& ctx, std::string_view text) {
  BacklogEntry e;
  e.text.assign(text);
  Push(ctx, std::move(e));
}

void ClearBacklog(EngineContext& ctx) {
  ctx.text.backlog.entries.clear();
  ctx.text.backlog.pageEnd = 0;
  ctx.text.backlog.pageDrawn = 0;
}

int32_t BacklogCount(const EngineContext& ctx) { return int32_t(ctx.text.backlog.entries.size()); }

const BacklogEntry* BacklogAt(const EngineContext& ctx, int32_t index) {
  const auto& v = ctx.text.backlog.entries;
  if (index < 0 || size_t(index) >= v.size()) return nullptr;
  return &v[size_t(index)];
}

void InstallBacklog(EngineContext& ctx) {
  TextServices& t = ctx.services.text;
  t.appendBacklogNote = &NoteHook;
  t.scrollBacklog = &ScrollBacklogPage;
  t.clearBacklog = &ClearBacklog;
  t.backlogCount = &ModeBacklogCount;
  t.resetBacklogPage = &ResetBacklogPage;
  t.backlogFirstShownEntry = &BacklogFirstShownEntry;
  t.backlogEntryVoices = &EntryVoices;
  t.openWindowBacklog = &ShowBacklogInWindow;
  t.closeWindowBacklog = &CloseWindowBacklog;
}

}  // namespace tavok
