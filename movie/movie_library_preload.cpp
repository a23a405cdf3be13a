#include "movie/movie_library_preload.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <vector>

#include "archive/archive_format.h"
#include "common/bytes.h"
#include "common/log.h"
#include "platform/core/cp932.h"
#include "platform/video/video_library.h"

namespace tavok {
namespace {

namespace fs = std::filesystem;

// A large game's folder is a few thousand entries; past this the look ends.
constexpr int kMaxEntries = 20000;

// The extension of `name` in lower case, with its dot ("" without one).
std::string LowerExtension(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string ext(name.substr(dot));
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

bool IsMovieName(std::string_view name) {
  static constexpr std::array<std::string_view, 13> kExtensions{
      ".mpg", ".mpeg", ".m1v", ".m2v", ".avi", ".wmv", ".asf", ".mp4", ".m4v", ".mov", ".mkv", ".webm", ".ogv"};
  const std::string ext = LowerExtension(name);
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

bool ReadFully(int fd, uint64_t offset, uint8_t* out, size_t size) {
  while (size > 0) {
    const ssize_t n = pread(fd, out, size, off_t(offset));
    if (n <= 0) return false;
    out += n, offset += uint64_t(n), size -= size_t(n);
  }
  return true;
}

// Whether an archive's index names a movie; a damaged archive names none
// (the engine reports it when it opens it).
bool ArchiveHasMovie(const fs::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool found = false;
  uint8_t header[kArchiveHeaderSize];
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  std::string why;
  if (!error && ReadFully(fd, 0, header, sizeof header) &&
      CheckIndexBounds(LoadU32(header), LoadU32(header + 4), size, why)) {
    std::vector<uint8_t> index(size_t(LoadU32(header + 4)) * kArchiveEntrySize);
    if (ReadFully(fd, LoadU32(header), index.data(), index.size())) {
      for (const ArchiveEntry& entry : DecodeIndex(index))
        if ((found = IsMovieName(entry.name))) break;
    }
  }
  close(fd);
  return found;
}

}  // namespace

bool GameHasMovieFiles(const std::string& gameDir) {
  std::error_code error;
  fs::recursive_directory_iterator it(gameDir, fs::directory_options::skip_permission_denied, error);
  int seen = 0;
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (++seen > kMaxEntries) break;
    const std::string name = it->path().filename().string();
    if (!it->is_regular_file(error)) continue;
    if (IsMovieName(name)) return true;
    if (LowerExtension(name) == ".mpk" && ArchiveHasMovie(it->path())) return true;
  }
  return false;
}

MovieLibraryPreload::MovieLibraryPreload(std::string gameDir) {
  thread_ = std::thread([this, dir = std::move(gameDir)] {
    // The code-page converters load their iconv modules with dlopen, which
    // waits while another dlopen runs: opened first, the engine's first
    // text never waits for FFmpeg.
    cp932::DecodeLenient("\x82\xa0");
    std::string ignored;
    cp932::FromUtf8("\xe3\x81\x82", ignored);
    if (!GameHasMovieFiles(dir)) {
      TV_DEBUG("movie", "no movie files in %s: the movie libraries load with the first movie", dir.c_str());
      return;
    }
    loaded_ = video::VideoLibraries() != nullptr;
  });
}

MovieLibraryPreload::~MovieLibraryPreload() { Wait(); }

bool MovieLibraryPreload::Wait() {
  if (thread_.joinable()) thread_.join();
  return loaded_;
}

}  // namespace tavok
