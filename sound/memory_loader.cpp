/*
 * Reads and seeks within a borrowed memory block; once closed, the view refuses seeks and its
 * reads return 0 bytes.
 */
#include <cstring>

#include "sound/loader.h"

namespace tavok {

int32_t CMemoryLoader::Close() {
  data_ = nullptr;
  position_ = 0;
  size_ = 0;
  return 0;
}

int32_t CMemoryLoader::Seek(int32_t offset, int32_t origin) {
  if (!data_) return -1;
  int64_t base;
  switch (origin) {
    case 0: base = 0; break;
    case 1: base = position_; break;
    case 2: base = size_; break;
    default: return -1;
  }
  // Summed in 64 bits so that the offset cannot wrap. In a 100-byte block, origin 2 with offset
  // -10 gives 90; 100 itself is allowed and reads nothing.
  const int64_t target = base + offset;
  if (target < 0 || target > int64_t(size_) || target > INT32_MAX) return -1;
  position_ = uint32_t(target);
  return int32_t(position_);
}

uint32_t CMemoryLoader::Read(void* dst, uint32_t bytes) {
  if (!data_ || !dst || position_ >= size_) return 0;
  const uint32_t n = bytes < size_ - position_ ? bytes : size_ - position_;
  std::memcpy(dst, data_ + position_, n);
  position_ += n;
  return n;
}

}  // namespace tavok
