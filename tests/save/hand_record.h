#pragma once
// A saved game's record written by hand: each field put at its offset in the
// 685,304 decompressed bytes, little-endian, without the engine's serialiser,
// so a test can load what a file of a known state holds and compare a save
// of that state with it byte for byte.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tavok::test {

class HandRecord {
 public:
  static constexpr size_t kSize = 685304;
  static constexpr size_t kLayerBytes = 1768;
  static constexpr size_t kDrawRequestBytes = 84;

  HandRecord& I32(size_t offset, int32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.at(offset + size_t(i)) = uint8_t(uint32_t(v) >> (8 * i));
    return *this;
  }
  HandRecord& I64(size_t offset, int64_t v) {
    I32(offset, int32_t(uint64_t(v)));
    return I32(offset + 4, int32_t(uint64_t(v) >> 32));
  }
  HandRecord& Str(size_t offset, const std::string& text) {
    (void)bytes_.at(offset + text.size());  // room for the terminator
    std::memcpy(bytes_.data() + offset, text.data(), text.size());
    return *this;
  }
  HandRecord& Byte(size_t offset, uint8_t v) {
    bytes_.at(offset) = v;
    return *this;
  }

  // Layer n (1-based) of the main group; `at` is a byte offset in its record.
  static size_t Layer(int n, size_t at) { return 0x002288 + size_t(n - 1) * kLayerBytes + at; }
  static size_t DrawRequest(int index, size_t at) { return 0x087F78 + size_t(index) * kDrawRequestBytes + at; }
  // The scene thread's record: running 0x00, waiting 0x04, click skips 0x08,
  // cursor 0x0C, code size 0x10, labels 0x14, code pointer 0x2014, wait
  // frames 0x2018, return count 0x201C, return stack 0x2020, wait layer
  // 0x2040, wait channel 0x2044, click wait 0x2048.
  static size_t Thread(size_t at) { return 0x000138 + at; }

  // The bitmap info header every save carries: 40 bytes, 80x60, 1 plane,
  // 24 bits, no compression, then 4 zero bytes.
  HandRecord& ThumbnailHeader() {
    return I32(0x08E470, 40).I32(0x08E474, 80).I32(0x08E478, 60).I32(0x08E47C, 1 | (24 << 16));
  }

  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_ = std::vector<uint8_t>(kSize, 0);
};

// The offsets where two records first differ (up to `most`), for messages.
inline std::string FirstDifferences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int most = 8) {
  std::string out;
  if (a.size() != b.size()) return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
  char line[64];
  for (size_t i = 0; i < a.size() && most > 0; ++i) {
    if (a[i] == b[i]) continue;
    std::snprintf(line, sizeof line, "0x%06zX: %02X vs %02X; ", i, a[i], b[i]);
    out += line;
    --most;
  }
  return out;
}

}  // namespace tavok::test
