#include "graphics/nx/lzf_cell.h"

#include <lzf.h>

#include <climits>

namespace tavok::nx {

size_t LzfDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
  if (inSize == 0 || outSize == 0 || inSize > UINT_MAX || outSize > UINT_MAX) return 0;
  // liblzf checks both the output bound and references before the output start.
  return lzf_decompress(in, unsigned(inSize), out, unsigned(outSize));
}

std::vector<uint8_t> LzfEncode(const uint8_t* in, size_t inSize) {
  std::vector<uint8_t> out;
  if (inSize == 0 || inSize > UINT_MAX / 2) return out;
  // Worst case: one control byte per 32 literals, plus slack.
  out.resize(inSize + inSize / 32 + 64);
  const unsigned got = lzf_compress(in, unsigned(inSize), out.data(), unsigned(out.size()));
  out.resize(got);
  return out;
}

}  // namespace tavok::nx
