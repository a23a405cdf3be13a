// Image packs and bitmap files from anywhere: every cell is unpacked and
// decoded (LZF, bitmap header, colour table, conversion), the input is also
// read as a bare bitmap file, and decoded pictures are blitted so odd sizes
// and depths meet the drawers too.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/log.h"
#include "graphics/nx/image_pack.h"

namespace {

void Exercise(tavok::CNxSurface& picture) {
  static tavok::CNxSurface* frame = [] {
    auto* s = new tavok::CNxSurface(32);
    s->Create(64, 48);
    return s;
  }();
  tavok::NxBlt b;
  frame->BltAt(-3, 5, &picture, nullptr, nullptr);
  b.flags = tavok::kNxBltSrcAlpha | tavok::kNxBltSmooth;
  tavok::NxRect dest{0, 0, 50, 30};
  frame->Blt(&dest, &picture, nullptr, &b);
  b.flags = tavok::kNxBltColourFill | tavok::kNxBltSrcAlpha;
  b.colour = 0x80FF8000;
  frame->BltAt(1, 1, &picture, nullptr, &b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    tavok::log::SetLevel(tavok::log::Level::Off);
    return true;
  }();
  (void)quiet;
  const std::span<const uint8_t> file(data, size);
  std::vector<uint32_t> offsets;
  if (tavok::nx::ReadPackIndex(file, offsets)) {
    const uint32_t cells = offsets.size() < 8 ? uint32_t(offsets.size()) : 8;
    for (uint32_t cell = 0; cell <= cells + 1; ++cell) {
      int depth = 0;
      if (auto s = tavok::nx::DecodePackCell(file, cell, &depth)) Exercise(*s);
      tavok::nx::LoadImagePackFromMemory(file, cell);
    }
  }
  if (auto s = tavok::nx::SurfaceFromBitmap(file)) Exercise(*s);
  return 0;
}
