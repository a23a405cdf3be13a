#include "graphics/nx/lzf_cell.h"

#include <lzf.h>

#include <climits>

namespace tavok::nx {

size_t LzfDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize) {
  if (inSize == 0 || outSize == 0 || inSize > UINT_MAX || outSize > UINT_MAX) return 0;
  // liblzf checks both the output bound and references before the output start.
  return lzf_decompress(in, unsigned(inSize), out, unsigned(outSize));
}

size_t LzfDecodePrefix(const uint8_t* in, size_t inSize, uint8_t* out, size_t want) {
  size_t ip = 0, op = 0;
  while (ip < inSize && op < want) {
    const size_t ctrl = in[ip++];
    if (ctrl < 32) {  // a run of ctrl + 1 literal bytes
      const size_t length = ctrl + 1;
      if (length > inSize - ip) return 0;
      for (size_t k = 0; k < length && op < want; ++k) out[op++] = in[ip + k];
      ip += length;
      continue;
    }
    // A back reference: length in the top three bits (7: plus a byte), then
    // the distance's high five bits and a byte of its low ones.
    size_t length = ctrl >> 5;
    if (length == 7) {
      if (ip >= inSize) return 0;
      length += in[ip++];
    }
    length += 2;
    if (ip >= inSize) return 0;
    const size_t back = ((ctrl & 0x1F) << 8) + in[ip++] + 1;
    if (back > op) return 0;
    for (size_t k = 0; k < length && op < want; ++k, ++op) out[op] = out[op - back];
  }
  return op;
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
