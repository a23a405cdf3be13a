// Testing a saved game's record before anything of it is applied.
#include <cstring>
#include <string>

#include "common/bytes.h"
#include "graphics/display/layer_slot_io.h"
#include "save/game/save_record.h"
#include "save/game/thread_record.h"
#include "save/game/thumbnail.h"

namespace tavok {
namespace {

namespace off = save_offset;

// Stores the reason and returns false, so a failed test can end the whole check in one return
// statement.
bool Fault(std::string& why, std::string text) {
  why = std::move(text);
  return false;
}

// The engine keeps these names in 64 bytes: the record's longer fields must
// hold at most 63 bytes and a terminator.
bool NameFits(const uint8_t* rec, size_t offset, size_t limit) {
  // strnlen stops at the limit, so a field with no terminator gives the limit itself and fails,
  // and nothing past the field is read. With a limit of 64, 63 bytes pass and 64 do not.
  return strnlen(reinterpret_cast<const char*>(rec + offset), limit) < limit;
}

// Both bounds are part of the range.
bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

// The tests run in a fixed order and the first failure ends the check, so the reason names only
// that one. The record is only read, and the reason is left as it was when everything passes.
bool CheckSaveRecord(std::span<const uint8_t, kSaveRecordSize> record, std::string& why) {
  const uint8_t* rec = record.data();
  if (std::memcmp(rec + off::kThumbHeader, ThumbnailHeader().data(), kThumbnailHeaderSize) != 0)
    return Fault(why, "no thumbnail header at 0x08E470: not a saved game");
  if (!rec[off::kSceneScript]) return Fault(why, "no scene script name");
  if (!NameFits(rec, off::kSceneScript, 64)) return Fault(why, "scene script name longer than 63 bytes");
  if (!NameFits(rec, off::kGameScript, 64)) return Fault(why, "game script name longer than 63 bytes");
  if (!NameFits(rec, off::kSceneTitle, 64) || !NameFits(rec, off::kSceneSubtitle, 64))
    return Fault(why, "scene title longer than 63 bytes");
  if (!NameFits(rec, off::kWindowTitle, 252)) return Fault(why, "window title not terminated");
  if (!NameFits(rec, off::kMessageText, off::kMessageBytes)) return Fault(why, "message text not terminated");
  const StoredThread t7 = ReadStoredThread(std::span<const uint8_t, kThreadBytes>(rec + off::kSceneThread, kThreadBytes));
  // A count equal to kReturnDepth is allowed, since it describes a full stack.
  if (!InRange(t7.returnCount, 0, kReturnDepth)) return Fault(why, "scene thread return count outside 0..8");
  for (int i = 0; i < 310; ++i) {
    const int32_t group = LoadI32(rec + off::kLayers + size_t(i) * kLayerSlotRecordSize);
    // The loop counts layers from 0 while the message counts from 1: index 0 is reported as layer
    // 1.
    if (group != 0 && group != 1) return Fault(why, "layer " + std::to_string(i + 1) + " of group " + std::to_string(group));
  }
  for (int i = 0; i < 300; ++i) {
    const uint8_t* r = rec + off::kDrawRequests + size_t(i) * kDrawRequestRecordSize;
    // When byte 4 is zero the layer number is not looked at, so an entry without that flag cannot
    // refuse the record. The stored number is zero-based, hence 0..309 here and 1..310 in the
    // message.
    if (r[4] && !InRange(LoadI32(r), 0, 309)) return Fault(why, "draw request " + std::to_string(i) + " for a layer outside 1..310");
  }
  // Only a slot whose active word is nonzero has its entry tested; entries too are stored from 0
  // and reported from 1.
  for (int k = 0; k < 8; ++k)
    if (LoadI32(rec + off::kSlotActive + 4 * size_t(k)) && !InRange(LoadI32(rec + off::kSlotEntry + 4 * size_t(k)), 0, 2047))
      return Fault(why, "parallel slot " + std::to_string(k + 1) + " with an entry outside 1..2048");
  if (!InRange(LoadI32(rec + off::kVoiceCount), 0, 10)) return Fault(why, "voice queue count outside 0..10");
  if (!InRange(LoadI32(rec + off::kNovelCount), 0, 50)) return Fault(why, "novel page count outside 0..50");
  // All 50 counts are tested, whatever the page count above says.
  for (int m = 0; m < 50; ++m)
    if (!InRange(LoadI32(rec + off::kNovelVoiceCounts + 4 * size_t(m)), 0, 10))
      return Fault(why, "novel page voice count outside 0..10");
  return true;
}

}  // namespace tavok
