#pragma once
// Where a movie's bytes come from. The engine hands the player a reader over
// its own file layer (archive or loose file); tests and the fuzzer use bytes
// in memory. Only the decoder thread reads, one call at a time.
#include <cstdint>
#include <memory>
#include <vector>

namespace tavok::video {

class MovieInput {
 public:
  virtual ~MovieInput() = default;
  virtual uint64_t Size() const = 0;
  // Reads up to `count` bytes at `position`; the number read, 0 at the end,
  // -1 on a read error.
  virtual int64_t Read(uint64_t position, uint8_t* buffer, uint32_t count) = 0;
};

std::unique_ptr<MovieInput> MemoryMovieInput(std::vector<uint8_t> bytes);

}  // namespace tavok::video
