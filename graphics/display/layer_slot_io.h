#pragma once
// Byte-exact records of a layer and a draw request as saved games store them:
// little-endian, doubles 64-bit at 8-byte aligned offsets, pointers as 0.
#include <cstdint>
#include <span>

#include "graphics/display/layer_slot.h"

namespace tavok {

constexpr size_t kLayerSlotRecordSize = 1768;
constexpr size_t kDrawRequestRecordSize = 84;

// Writes the 1768-byte record; the owned objects are written as 0.
void SerializeLayerSlot(const LayerSlot& slot, std::span<uint8_t, kLayerSlotRecordSize> out);
// Reads the values of a record; owned objects (pack, surfaces, sprite) are left
// as they are, since a stored record reloads its picture.
void DeserializeLayerSlot(std::span<const uint8_t, kLayerSlotRecordSize> in, LayerSlot& slot);

void SerializeDrawRequest(const DrawRequest& request, std::span<uint8_t, kDrawRequestRecordSize> out);
void DeserializeDrawRequest(std::span<const uint8_t, kDrawRequestRecordSize> in, DrawRequest& request);

}  // namespace tavok
