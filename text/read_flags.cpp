/*
 * Maps a scene and message id to one bit of the system data's read flags, which the other two
 * functions test and set.
 */
#include "text/read_flags.h"

#include <cstddef>

#include "save/system_data.h"

namespace tavok {

bool ReadFlagPosition(int32_t scene, int32_t id, int32_t& byte, uint8_t& mask) {
  if (scene < 0 || scene >= kReadFlagScenes || id < 0 || id >= kReadFlagIds) return false;
  byte = scene * kReadFlagBytesPerScene + id / 8;
  // Id 13 is in the scene's second byte, with mask 0x80 >> 5 = 0x04.
  mask = uint8_t(0x80u >> (id % 8));
  return true;
}

bool IsRead(const SystemData& data, int32_t scene, int32_t id) {
  int32_t byte = 0;
  uint8_t mask = 0;
  return ReadFlagPosition(scene, id, byte, mask) && (data.readFlags[std::size_t(byte)] & mask) != 0;
}

void MarkRead(SystemData& data, int32_t scene, int32_t id) {
  int32_t byte = 0;
  uint8_t mask = 0;
  if (ReadFlagPosition(scene, id, byte, mask)) data.readFlags[std::size_t(byte)] |= mask;
}

}  // namespace tavok
