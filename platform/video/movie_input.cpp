/*
 * Serves a movie from a byte vector that the reader itself owns, so the bytes live exactly as long
 * as the input.
 */
#include "platform/video/movie_input.h"

#include <algorithm>
#include <cstring>

namespace tavok::video {
namespace {

class MemoryInput final : public MovieInput {
 public:
  explicit MemoryInput(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
  uint64_t Size() const override { return bytes_.size(); }
  int64_t Read(uint64_t position, uint8_t* buffer, uint32_t count) override {
    // Ruling this out first keeps the subtraction below from wrapping. With 10 bytes held, a read
    // of 8 at position 6 gives 4.
    if (position >= bytes_.size()) return 0;
    const size_t n = std::min<uint64_t>(count, bytes_.size() - position);
    std::memcpy(buffer, bytes_.data() + position, n);
    return int64_t(n);
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<MovieInput> MemoryMovieInput(std::vector<uint8_t> bytes) {
  return std::make_unique<MemoryInput>(std::move(bytes));
}

}  // namespace tavok::video
