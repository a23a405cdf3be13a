#pragma once
// The saved game's record: where each part of the story's state lives in the
// 685,304 decompressed bytes (little-endian, strings NUL-terminated in their
// fixed fields, everything not written zero).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "save/game/save_state.h"

namespace tavok {

struct EngineContext;

namespace save_offset {
inline constexpr size_t kTime = 0x000000;          // int64 seconds since 1970 UTC
inline constexpr size_t kCurrentScene = 0x000008;
inline constexpr size_t kSceneTitle = 0x00000C;    // 100 bytes
inline constexpr size_t kSceneSubtitle = 0x000070;
inline constexpr size_t kSceneScript = 0x0000D4;
inline constexpr size_t kSceneThread = 0x000138;   // 8268 bytes
inline constexpr size_t kMessageId = 0x002184;
inline constexpr size_t kMessageText = 0x002188;   // 256 bytes
inline constexpr size_t kLayers = 0x002288;        // 310 x 1768
inline constexpr size_t kDrawRequests = 0x087F78;  // 300 x 84
inline constexpr size_t kFilterKind = 0x08E1EC;
inline constexpr size_t kChannelNames = 0x08E1F0;  // 16 x 32
inline constexpr size_t kChannelOn = 0x08E3F0;
inline constexpr size_t kChannelLoop = 0x08E430;
inline constexpr size_t kThumbHeader = 0x08E470;
inline constexpr size_t kThumbPixels = 0x08E49C;
inline constexpr size_t kSlotActive = 0x091CDC;    // 8 x 4 each
inline constexpr size_t kSlotLoop = 0x091CFC;
inline constexpr size_t kSlotStepAlways = 0x091D1C;
inline constexpr size_t kSlotEntry = 0x091D3C;
inline constexpr size_t kSlotCursor = 0x091D5C;
inline constexpr size_t kSlotLayerMarks = 0x091D7C;  // 310 x 4
inline constexpr size_t kSceneVars = 0x092254;       // 1100 x 4
inline constexpr size_t kHookSaved = 0x093384;       // 310 x 4
inline constexpr size_t kHookLabels = 0x09385C;      // 4 arrays of 310 x 4
inline constexpr size_t kSummaryFlag = 0x094BBC;
inline constexpr size_t kGameScript = 0x094BC0;
inline constexpr size_t kVoiceCount = 0x094C24;
inline constexpr size_t kVoiceNames = 0x094C28;      // 10 x 32
inline constexpr size_t kNovelCount = 0x094D68;
inline constexpr size_t kNovelVoiceNames = 0x094D6C; // 50 x 10 x 50
inline constexpr size_t kNovelVoiceCounts = 0x09AF14;
inline constexpr size_t kNovelIds = 0x09AFDC;
inline constexpr size_t kNovelTexts = 0x09B0A4;      // 50 x 1000
inline constexpr size_t kWindowTitle = 0x0A73F4;     // 252 bytes
inline constexpr size_t kCenterLines = 0x0A74F0;
inline constexpr size_t kCenterVertically = 0x0A74F4;
inline constexpr size_t kFieldName = 100;
inline constexpr size_t kMessageBytes = 256;
inline constexpr size_t kHookArray = 310 * 4;
}  // namespace save_offset

inline constexpr size_t kThreadRecordSize = 8268;

// Fills the record from the running state (time in seconds since 1970).
void BuildSaveRecord(const EngineContext& ctx, int64_t time, std::span<uint8_t, kSaveRecordSize> record);

// True when every count, index and string of the record is one the engine can
// take; otherwise `why` names the first fault.
bool CheckSaveRecord(std::span<const uint8_t, kSaveRecordSize> record, std::string& why);

// Restores the story from a checked record (the scene script must load).
void ApplySaveRecord(EngineContext& ctx, std::span<const uint8_t, kSaveRecordSize> record);

// Helpers shared by the record's readers: a string field as text (cut at its
// terminator or the field's end) and the save time.
std::string RecordString(std::span<const uint8_t> record, size_t offset, size_t field);
int64_t RecordTime(std::span<const uint8_t> record);

}  // namespace tavok
