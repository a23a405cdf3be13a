#pragma once
// What the layers of one engine share: one copy of each pack file and one
// decoded picture per pack copy and cell. Both are indexed weakly here, so
// a copy or a picture goes with the last layer holding it. The display state
// owns the index (each engine its own); engine thread only.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "graphics/nx/nx_surface.h"

namespace tavok {

struct SharedLayerCells {
  struct DecodedCell {
    std::weak_ptr<const std::vector<uint8_t>> pack;
    uint32_t cell = 0;
    int bits = 0;
    std::weak_ptr<CNxSurface> picture;
  };
  std::map<std::string, std::weak_ptr<const std::vector<uint8_t>>> packCopies;  // by file name
  std::vector<DecodedCell> decoded;
};

}  // namespace tavok
