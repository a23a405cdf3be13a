#include "app/frame_dump.h"

#include <cstdio>

#include "common/log.h"
#include "graphics/nx/png_io.h"
#include "platform/platform.h"

namespace tavok {

std::string FrameDumpPath(const std::string& dir, uint32_t tick) {
  char name[32];
  std::snprintf(name, sizeof name, "/%06u.png", tick);
  return dir + name;
}

bool WriteFrameDump(const std::string& dir, uint32_t tick, const Platform& platform) {
  std::string path = FrameDumpPath(dir, tick), error;
  if (!png::WriteBgra(path, platform.FramePixels(), kScreenWidth, kScreenHeight, Platform::kFramePitch, false,
                      &error)) {
    TV_ERROR("app", "tick %u: cannot write frame %s: %s", tick, path.c_str(), error.c_str());
    std::fprintf(stderr, "tavok: cannot write frame %s: %s\n", path.c_str(), error.c_str());
    return false;
  }
  return true;
}

}  // namespace tavok
