/*
 * Serves a movie's bytes from a file opened through the resource layer, its size read once at
 * opening.
 */
#include "movie/movie_file_input.h"

#include <algorithm>

#include "archive/file_access.h"

namespace tavok {
namespace {

class FileInput final : public video::MovieInput {
 public:
  explicit FileInput(FileRef file) : file_(std::move(file)), size_(FileSize(file_)) {}
  uint64_t Size() const override { return size_; }
  int64_t Read(uint64_t position, uint8_t* buffer, uint32_t count) override {
    if (position >= size_) return 0;
    // Shortens a read that crosses the end: size 100, position 90 and count 32 give 10 bytes.
    const uint32_t n = uint32_t(std::min<uint64_t>(count, size_ - position));
    return ReadAt(file_, uint32_t(position), buffer, n) ? int64_t(n) : -1;
  }

 private:
  // Must stay declared ahead of size_, whose initialiser reads it.
  FileRef file_;
  uint64_t size_;
};

}  // namespace

std::unique_ptr<video::MovieInput> OpenMovieFile(const char* name, const ArchiveState* archives) {
  FileRef file;
  if (!OpenResource(name, archives, file, 0, 1)) return nullptr;
  return std::make_unique<FileInput>(std::move(file));
}

}  // namespace tavok
