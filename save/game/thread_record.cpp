/*
 * Lays a script thread out as a fixed block of bytes and reads back the part a loaded game needs.
 * Writer and reader share the offsets below, each built on the one before, so a field cannot move
 * for one and not the other. The labels and most of the wait state are written but not handed back
 * by the reader.
 */
#include "save/game/thread_record.h"

#include "common/bytes.h"

namespace tavok {
namespace {
constexpr size_t kLabels = 0x14;
constexpr size_t kCode = kLabels + 4 * kLabelCount;  // 0x2014
constexpr size_t kWaitFrames = kCode + 4;
constexpr size_t kReturnCount = kWaitFrames + 4;
constexpr size_t kReturnStack = kReturnCount + 4;
constexpr size_t kWaitLayer = kReturnStack + 4 * kReturnDepth;
constexpr size_t kWaitSound = kWaitLayer + 4;
constexpr size_t kWaitClick = kWaitSound + 4;
// Adds up as 0x2014 + 12 + 32 + 12 = 8268. Changing a table's length stops the build here instead
// of silently changing the saved layout.
static_assert(kWaitClick + 4 == kThreadBytes);
}  // namespace

void SerializeThread(const ScriptThread& t, std::span<uint8_t, kThreadBytes> out) {
  uint8_t* p = out.data();
  StoreU32(p + 0x00, uint32_t(t.running));
  StoreU32(p + 0x04, uint32_t(t.waiting));
  StoreU32(p + 0x08, uint32_t(t.clickSkipsWait));
  StoreU32(p + 0x0C, t.cursor);
  StoreU32(p + 0x10, t.codeSize);
  for (int i = 0; i < kLabelCount; ++i) StoreU32(p + kLabels + 4 * size_t(i), t.labels[size_t(i)]);
  StoreU32(p + kCode, 0);  // a process address means nothing in a file
  StoreU32(p + kWaitFrames, uint32_t(t.waitFrames));
  StoreU32(p + kReturnCount, uint32_t(t.returnCount));
  // The whole stack is stored, including entries beyond returnCount.
  for (int i = 0; i < kReturnDepth; ++i) StoreU32(p + kReturnStack + 4 * size_t(i), t.returnStack[size_t(i)]);
  StoreU32(p + kWaitLayer, uint32_t(t.waitLayer));
  StoreU32(p + kWaitSound, uint32_t(t.waitSoundChannel));
  StoreU32(p + kWaitClick, uint32_t(t.waitClick));
}

// Values come back as stored, without range tests; CheckSaveRecord tests returnCount.
StoredThread ReadStoredThread(std::span<const uint8_t, kThreadBytes> in) {
  const uint8_t* p = in.data();
  StoredThread s;
  s.running = LoadI32(p + 0x00);
  s.cursor = LoadU32(p + 0x0C);
  s.codeSize = LoadU32(p + 0x10);
  s.returnCount = LoadI32(p + kReturnCount);
  for (int i = 0; i < kReturnDepth; ++i) s.returnStack[size_t(i)] = LoadU32(p + kReturnStack + 4 * size_t(i));
  s.waitClick = LoadI32(p + kWaitClick);
  return s;
}

}  // namespace tavok
