#pragma once
// Little-endian byte access for the stored formats. Readers are bounds checked:
// a read past the end yields false and leaves the output untouched.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

namespace tavok {

inline uint16_t LoadU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline uint32_t LoadU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}
inline int32_t LoadI32(const uint8_t* p) { return int32_t(LoadU32(p)); }
inline void StoreU16(uint8_t* p, uint16_t v) { p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); }
inline void StoreU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v); p[1] = uint8_t(v >> 8); p[2] = uint8_t(v >> 16); p[3] = uint8_t(v >> 24);
}

// Sequential reader over a byte span that never reads past its end.
class ByteReader {
 public:
  explicit ByteReader(std::span<const uint8_t> data) : data_(data) {}
  size_t Offset() const { return pos_; }
  size_t Remaining() const { return data_.size() - pos_; }
  bool Seek(size_t offset) { if (offset > data_.size()) return false; pos_ = offset; return true; }
  bool U8(uint8_t& v) { if (Remaining() < 1) return false; v = data_[pos_++]; return true; }
  bool U16(uint16_t& v) { if (Remaining() < 2) return false; v = LoadU16(&data_[pos_]); pos_ += 2; return true; }
  bool U32(uint32_t& v) { if (Remaining() < 4) return false; v = LoadU32(&data_[pos_]); pos_ += 4; return true; }
  bool I32(int32_t& v) { uint32_t u; if (!U32(u)) return false; v = int32_t(u); return true; }
  bool Bytes(void* out, size_t n) {
    if (Remaining() < n) return false;
    if (n) std::memcpy(out, &data_[pos_], n);
    pos_ += n;
    return true;
  }

 private:
  std::span<const uint8_t> data_;
  size_t pos_ = 0;
};

// Appending writer for explicit serialisers: fields go out in the order written.
class ByteWriter {
 public:
  std::vector<uint8_t>& Data() { return out_; }
  size_t Size() const { return out_.size(); }
  void U8(uint8_t v) { out_.push_back(v); }
  void U16(uint16_t v) { uint8_t b[2]; StoreU16(b, v); Bytes(b, 2); }
  void U32(uint32_t v) { uint8_t b[4]; StoreU32(b, v); Bytes(b, 4); }
  void I32(int32_t v) { U32(uint32_t(v)); }
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }

 private:
  std::vector<uint8_t> out_;
};

}  // namespace tavok
