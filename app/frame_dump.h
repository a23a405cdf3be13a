#pragma once
// --dump-frames: the whole presented 800x600 picture of a tick as DIR/NNNNNN.png.
#include <cstdint>
#include <string>

namespace tavok {

class Platform;

std::string FrameDumpPath(const std::string& dir, uint32_t tick);
// Writes an 8-bit RGB PNG; logs and returns false on failure.
bool WriteFrameDump(const std::string& dir, uint32_t tick, const Platform& platform);

}  // namespace tavok
