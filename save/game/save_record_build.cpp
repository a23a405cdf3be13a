// Building the saved game's record from the running state.
#include <algorithm>
#include <cstring>

#include "common/bytes.h"
#include "engine/engine_context.h"
#include "graphics/display/layer_slot_io.h"
#include "save/game/hook_record.h"
#include "save/game/save_record.h"
#include "save/game/thread_record.h"

namespace tavok {
namespace {

namespace off = save_offset;

// Object references dropped and change requests set, so a loaded layer
// reloads its picture and applies every value again.
constexpr size_t kLayerWordsZero[] = {0x004, 0x40C, 0x410, 0x574};
// Byte offsets inside one layer's record, not word indexes. They follow the layout
// SerializeLayerSlot writes and must stay within its 1768 bytes; the last, 0x6E0, ends at 1764.
constexpr size_t kLayerWordsOne[] = {0x414, 0x458, 0x460, 0x46C, 0x474, 0x488, 0x498,
                                     0x4B0, 0x4C0, 0x4D0, 0x590, 0x6E0};
// The mask word keeps its value: set on a layer without a mask it would make
// the restored layer look for a mask picture with no name.
constexpr size_t kMaskActiveWord = 0x530;

// Writes no terminator of its own: it relies on the record being zeroed and leaves the field's
// last byte alone. A 40-character name in a 32-byte field is stored as its first 31 bytes.
void PutString(uint8_t* rec, size_t offset, size_t field, const char* text) {
  const size_t n = strnlen(text, field - 1);
  std::memcpy(rec + offset, text, n);
}

// A message longer than its field is cut at a character boundary, so the
// stored text never ends in half a Shift-JIS character.
size_t CutAtCharacter(const char* text, size_t limit) {
  size_t i = 0;
  while (text[i]) {
    const auto c = uint8_t(text[i]);
    // Bytes 0x81..0x9F and 0xE0..0xFC begin a two-byte character. One standing right before the
    // terminator counts as a single byte, so the loop cannot step over the end of the text.
    const size_t width = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && text[i + 1] ? 2 : 1;
    // With limit 255, a two-byte character starting at 254 would end at 256, so the cut falls at
    // 254.
    if (i + width > limit) break;
    i += width;
  }
  return i;
}

void PutMessage(uint8_t* rec, const char* text) {
  // The limit is one less than the field, so the byte after the longest text stays zero as its
  // terminator.
  const size_t n = CutAtCharacter(text, off::kMessageBytes - 1);
  std::memcpy(rec + off::kMessageText, text, n);
}

void PutLayers(const EngineContext& ctx, uint8_t* rec) {
  for (int i = 0; i < kLayerCount; ++i) {
    const LayerSlot& slot = ctx.display.layers[size_t(i)];
    // Only layers of group 1 are saved. The others leave zeros, which RestoreLayers takes as
    // nothing stored.
    if (slot.group != 1) continue;
    uint8_t* out = rec + off::kLayers + size_t(i) * kLayerSlotRecordSize;
    SerializeLayerSlot(slot, std::span<uint8_t, kLayerSlotRecordSize>(out, kLayerSlotRecordSize));
    // These words are set after serializing, which would otherwise put the running values back
    // over them.
    for (size_t w : kLayerWordsZero) StoreU32(out + w, 0);
    for (size_t w : kLayerWordsOne) StoreU32(out + w, 1);
    StoreU32(out + kMaskActiveWord, slot.maskActive ? 1 : 0);
  }
  for (int i = 0; i < kDrawRequestCount; ++i) {
    // The history is what gets saved, yet it is loaded into drawRequests, so that the pictures
    // drawn so far are drawn again on the restored layers.
    const DrawRequest& r = ctx.display.drawHistory[size_t(i)];
    if (LayerNameEmpty(r.name)) continue;
    uint8_t* out = rec + off::kDrawRequests + size_t(i) * kDrawRequestRecordSize;
    SerializeDrawRequest(r, std::span<uint8_t, kDrawRequestRecordSize>(out, kDrawRequestRecordSize));
  }
  StoreU32(rec + off::kFilterKind, uint32_t(ctx.display.filterKind));
}

void PutSound(const EngineContext& ctx, uint8_t* rec) {
  const SoundSystem& s = ctx.soundSystem;
  for (int i = 0; i < kSoundSlots; ++i) {
    PutString(rec, off::kChannelNames + size_t(i) * kChannelNameBytes, kChannelNameBytes, s.channelNames[size_t(i)].data());
    StoreU32(rec + off::kChannelOn + 4 * size_t(i), uint32_t(s.channelOn[size_t(i)]));
    StoreU32(rec + off::kChannelLoop + 4 * size_t(i), uint32_t(s.channelLoop[size_t(i)]));
  }
  // The clamped count both bounds the loop and goes into the record, so the two agree: a count of
  // -1 is stored as 0 with no names.
  const int count = std::clamp(s.voiceQueueCount, 0, kVoiceQueueSize);
  StoreU32(rec + off::kVoiceCount, uint32_t(count));
  for (int i = 0; i < count; ++i)
    PutString(rec, off::kVoiceNames + size_t(i) * kChannelNameBytes, kChannelNameBytes, s.voiceQueue[size_t(i)].data());
}

// The words of inactive slots are written too; RestoreSlots looks at the active word before it
// uses the rest.
void PutSlots(const EngineContext& ctx, uint8_t* rec) {
  const ParallelSlot* last = nullptr;
  for (int k = 0; k < kSlotCount; ++k) {
    const ParallelSlot& slot = ctx.script.parallelSlots[size_t(k)];
    StoreU32(rec + off::kSlotActive + 4 * size_t(k), uint32_t(slot.active));
    StoreU32(rec + off::kSlotLoop + 4 * size_t(k), uint32_t(slot.loop));
    StoreU32(rec + off::kSlotStepAlways + 4 * size_t(k), uint32_t(slot.stepAlways));
    StoreU32(rec + off::kSlotEntry + 4 * size_t(k), uint32_t(slot.entry));
    StoreU32(rec + off::kSlotCursor + 4 * size_t(k), slot.thread.cursor);
    if (slot.active) last = &slot;
  }
  // The record has room for one set of layer marks, shared by all slots. With slots 1 and 4
  // active, slot 4's marks are stored, and on loading both slots receive them. With none active
  // the marks stay zero.
  if (last)
    for (int i = 0; i < kLayerCount; ++i)
      StoreU32(rec + off::kSlotLayerMarks + 4 * size_t(i), uint32_t(last->layerMarks[size_t(i)]));
}

void PutNovelPage(const EngineContext& ctx, uint8_t* rec) {
  const NovelPage& page = ctx.text.novel;
  // Both this count and each message's voice count are clamped before they are stored, so the
  // record never claims more entries than the arrays hold. Messages past the count stay zero.
  const int count = std::clamp(page.count, 0, NovelPage::kMaxMessages);
  StoreU32(rec + off::kNovelCount, uint32_t(count));
  for (int m = 0; m < count; ++m) {
    const NovelVoices& v = page.voices[size_t(m)];
    const int voices = std::clamp(v.count, 0, int(v.files.size()));
    for (int n = 0; n < voices; ++n)
      PutString(rec, off::kNovelVoiceNames + (size_t(m) * 10 + size_t(n)) * 50, 50, v.files[size_t(n)].data());
    StoreU32(rec + off::kNovelVoiceCounts + 4 * size_t(m), uint32_t(voices));
    StoreU32(rec + off::kNovelIds + 4 * size_t(m), uint32_t(page.ids[size_t(m)]));
    PutString(rec, off::kNovelTexts + size_t(m) * 1000, 1000, page.texts[size_t(m)].data());
  }
}

}  // namespace

// Reads the running state without changing it. Everything outside the record argument is left
// alone, so a save can be built at any point of the story.
void BuildSaveRecord(const EngineContext& ctx, int64_t time, std::span<uint8_t, kSaveRecordSize> record) {
  uint8_t* rec = record.data();
  // Must come first: strings get their terminators from these zeros, and skipped layers, hooks and
  // draw requests are recognised by them. SaveGame reuses the same buffer, so an earlier save
  // would otherwise show through.
  std::memset(rec, 0, kSaveRecordSize);
  // The time is split into two 32-bit halves, low half first, which RecordTime joins again:
  // 0x100000005 is stored as 5 and 1. The unsigned cast keeps the bits of a negative time.
  StoreU32(rec + off::kTime, uint32_t(uint64_t(time)));
  StoreU32(rec + off::kTime + 4, uint32_t(uint64_t(time) >> 32));
  const ScriptConfig& config = ctx.script.config;
  StoreU32(rec + off::kCurrentScene, uint32_t(config.currentScene));
  PutString(rec, off::kSceneTitle, off::kFieldName, config.sceneTitle.data());
  PutString(rec, off::kSceneSubtitle, off::kFieldName, config.sceneSubtitle.data());
  PutString(rec, off::kSceneScript, off::kFieldName, ctx.script.scriptNames[kSceneThread].data());
  const ScriptThread& t7 = ctx.script.threads[kSceneThread];
  SerializeThread(t7, std::span<uint8_t, kThreadBytes>(rec + off::kSceneThread, kThreadBytes));

  // Three cases: a stopped scene thread stores the summary text and sets the flag, a running one
  // with an active message stores that text and its id, and a running one without a message leaves
  // text, id and flag zero. ApplySaveRecord chooses between message and summary by the flag and
  // the text.
  if (!t7.running) {
    PutMessage(rec, ctx.display.saveSummary.c_str());
    StoreU32(rec + off::kSummaryFlag, 1);
  } else if (ctx.modes.messageActive) {
    PutMessage(rec, ctx.text.message.displayText.data());
    StoreU32(rec + off::kMessageId, uint32_t(ctx.text.message.messageId));
  }

  PutLayers(ctx, rec);
  PutSound(ctx, rec);
  // Copies the thumbnail as last captured; nothing is captured here, which is why AutoSave calls
  // CaptureThumbnail before SaveGame.
  std::memcpy(rec + off::kThumbHeader, ctx.saves.thumbnailHeader.data(), kThumbnailHeaderSize);
  std::memcpy(rec + off::kThumbPixels, ctx.saves.thumbnailPixels.data(), kThumbnailPixelsSize);
  PutSlots(ctx, rec);
  for (int i = 0; i < 1100; ++i) StoreU32(rec + off::kSceneVars + 4 * size_t(i), uint32_t(ctx.script.sceneVars[size_t(i)]));
  SaveHooks(ctx, record);
  PutString(rec, off::kGameScript, off::kFieldName, ctx.script.scriptNames[2].data());
  // Outside novel mode the page is not stored, and its count stays 0.
  if (ctx.text.window.novelMode) PutNovelPage(ctx, rec);
  PutString(rec, off::kWindowTitle, config.windowTitle.size(), config.windowTitle.data());
  StoreU32(rec + off::kCenterLines, uint32_t(ctx.text.window.centerLines));
  StoreU32(rec + off::kCenterVertically, uint32_t(ctx.text.window.centerVertically));
}

// A field without a terminator yields exactly its full length. The offset and field are not
// checked against the span, so the caller must keep them inside it.
std::string RecordString(std::span<const uint8_t> record, size_t offset, size_t field) {
  const char* p = reinterpret_cast<const char*>(record.data() + offset);
  return std::string(p, strnlen(p, field));
}

// Reads the first eight bytes, where kTime is 0, so the span must hold at least that many.
int64_t RecordTime(std::span<const uint8_t> record) {
  return int64_t(uint64_t(LoadU32(record.data())) | (uint64_t(LoadU32(record.data() + 4)) << 32));
}

}  // namespace tavok
