#pragma once
// Reading and writing raw LZF files the way a save or system.dat is stored,
// with liblzf directly, so the tests do not trust the code they test.
#include <lzf.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace tavok::test {

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline std::vector<uint8_t> Pack(const std::vector<uint8_t>& record) {
  std::vector<uint8_t> out(record.size() + record.size() / 32 + 64);
  out.resize(lzf_compress(record.data(), unsigned(record.size()), out.data(), unsigned(out.size())));
  return out;
}

// The whole decompressed content (empty when the data is not LZF).
inline std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed, size_t limit) {
  std::vector<uint8_t> out(limit);
  out.resize(lzf_decompress(packed.data(), unsigned(packed.size()), out.data(), unsigned(limit)));
  return out;
}

}  // namespace tavok::test
