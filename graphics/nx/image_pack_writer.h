#pragma once
// Writing side of image packs: bitmap files from pixels, and packs from bitmap
// files (used by `tavok-tool img` and by tests).
#include <cstdint>
#include <vector>

namespace tavok::nx {

// A bottom-up Windows bitmap file. `pixels` holds `height` top-down rows of
// width * (bitCount / 8) bytes: grey bytes for 8 bits (a grey colour table is
// written), blue-green-red for 24, blue-green-red-alpha for 32.
std::vector<uint8_t> EncodeBitmapFile(int width, int height, int bitCount, const uint8_t* pixels);

// A pack of the given bitmap files, one LZF cell each, in order.
std::vector<uint8_t> BuildImagePack(const std::vector<std::vector<uint8_t>>& bitmaps);

}  // namespace tavok::nx
