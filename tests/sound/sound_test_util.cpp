/*
 * Supports sound tests by building wave files in memory, running shell commands and turning files
 * or decoders into byte and sample vectors. MakeRampWave joins a PcmFormat header to counted
 * samples through MakeWave, while ReadS16 passes ReadBytes output to AsS16. Failures come back as
 * empty or short results, which callers have to check.
 */
#include "tests/sound/sound_test_util.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "common/bytes.h"

namespace tavok::soundtest {

TempDir::TempDir() {
  // The string must be writable, because mkdtemp replaces the X characters in place.
  std::string pattern = (std::filesystem::temp_directory_path() / "tavok-sound-XXXXXX").string();
  dir_ = mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::temp_directory_path();
}

TempDir::~TempDir() {
  // With an error code, a failed removal is reported in ec instead of thrown out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir_, ec);
}

std::string Quote(const std::string& text) {
  std::string out = "'";
  // A single quote cannot be escaped inside single quotes, so a'b becomes 'a'\''b'.
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

bool HaveTool(const char* name) { return RunQuiet(std::string("command -v ") + name); }

bool RunQuiet(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<int16_t> ReadS16(const std::string& path) { return AsS16(ReadBytes(path)); }

std::vector<uint8_t> DecodeAll(CWaveReader& reader, uint32_t chunk) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> piece(chunk);
  for (;;) {
    uint32_t got = 0;
    // A failed read ends the loop just like the end of data, keeping what was decoded before it.
    if (!reader.Read(piece.data(), chunk, &got) || got == 0) break;
    out.insert(out.end(), piece.begin(), piece.begin() + got);
  }
  return out;
}

std::vector<int16_t> AsS16(const std::vector<uint8_t>& bytes) {
  // An odd last byte is dropped: 5 bytes give 2 samples.
  std::vector<int16_t> s(bytes.size() / 2);
  for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(LoadU16(&bytes[2 * i]));
  return s;
}

int MaxDifference(const std::vector<int16_t>& a, const std::vector<int16_t>& b) {
  int worst = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
  return worst;
}

std::vector<uint8_t> MakeWave(const std::vector<uint8_t>& fmt, const std::vector<uint8_t>& data,
                              const std::vector<uint8_t>& extraChunks) {
  ByteWriter w;
  w.Bytes("RIFF", 4);
  // Counts everything after this field, pad byte included: a 16-byte fmt and 3 data bytes give 40.
  w.U32(uint32_t(4 + 8 + fmt.size() + extraChunks.size() + 8 + data.size() + (data.size() & 1)));
  w.Bytes("WAVE", 4);
  w.Bytes("fmt ", 4);
  w.U32(uint32_t(fmt.size()));
  w.Bytes(fmt.data(), fmt.size());
  w.Bytes(extraChunks.data(), extraChunks.size());
  w.Bytes("data", 4);
  w.U32(uint32_t(data.size()));
  w.Bytes(data.data(), data.size());
  if (data.size() & 1) w.U8(0);
  return w.Data();
}

std::vector<uint8_t> PcmFormat(uint16_t channels, uint32_t rate, uint16_t bits) {
  ByteWriter w;
  w.U16(1);
  w.U16(channels);
  w.U32(rate);
  w.U32(rate * channels * bits / 8);
  w.U16(uint16_t(channels * bits / 8));
  w.U16(bits);
  return w.Data();
}

std::vector<uint8_t> MakeRampWave(uint16_t channels, uint32_t rate, uint32_t frames, int16_t first) {
  ByteWriter data;
  // The count runs across channels, so stereo from 1 has 1, 3, 5 on the left.
  for (uint32_t i = 0; i < frames * channels; ++i) data.U16(uint16_t(int16_t(first + int16_t(i))));
  return MakeWave(PcmFormat(channels, rate, 16), data.Data());
}

}  // namespace tavok::soundtest
