#pragma once
// One bit per message the reader has seen: 500 scenes of ids 0..9999, kept
// in the system data (and with it in system.dat). Id 0 of a scene is the top
// bit of that scene's first byte.
#include <cstdint>

namespace tavok {

struct SystemData;

inline constexpr int32_t kReadFlagIds = 10000;

// Byte offset and mask of a message's bit; false outside the ranges.
bool ReadFlagPosition(int32_t scene, int32_t id, int32_t& byte, uint8_t& mask);

// Out of range counts as unread and is never marked.
bool IsRead(const SystemData& data, int32_t scene, int32_t id);
void MarkRead(SystemData& data, int32_t scene, int32_t id);

}  // namespace tavok
