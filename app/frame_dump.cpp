/*
 * Saves the platform's current frame pixels as a PNG named after the tick, making the folder when
 * needed. Failures go both to the log and to stderr, so they are seen whatever the log level.
 */
#include "app/frame_dump.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/log.h"
#include "graphics/nx/png_io.h"
#include "platform/platform.h"

namespace tavok {

std::string FrameDumpPath(const std::string& dir, uint32_t tick) {
  char name[32];
  // Six digits is a minimum width: tick 42 gives "/000042.png", and the largest tick, with ten
  // digits, still fits the buffer.
  std::snprintf(name, sizeof name, "/%06u.png", tick);
  return dir + name;
}

bool WriteFrameDump(const std::string& dir, uint32_t tick, const Platform& platform) {
  // Made with the first frame, so that a run that fails earlier leaves no folder.
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) {
    std::filesystem::create_directories(dir, ec);
    // Whether the folder exists now decides, not what create_directories returned; with no error
    // code to quote, the reason falls back to "not a folder".
    if (!std::filesystem::is_directory(dir)) {
      const std::string why = ec ? ec.message() : "not a folder";
      TV_ERROR("app", "tick %u: cannot create the folder %s: %s", tick, dir.c_str(), why.c_str());
      std::fprintf(stderr, "tavok: cannot create the folder %s: %s\n", dir.c_str(), why.c_str());
      return false;
    }
  }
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
