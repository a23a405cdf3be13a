#pragma once
// Raw LZF blocks (liblzf): no header, the output limit is the record's size.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavok::nx {

// Decompresses `in` into at most `outSize` bytes and returns how many came out.
// Returns 0 (failure) when the data would overrun the output, a back reference
// points before its start, or the input ends inside an instruction.
size_t LzfDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// The first `want` bytes of the block's output (fewer when it is shorter),
// decoded without the rest; 0 for data that breaks off or refers before the
// start. Lets a caller read a header before choosing where the whole goes.
size_t LzfDecodePrefix(const uint8_t* in, size_t inSize, uint8_t* out, size_t want);

// Compresses `in`; a block that does not shrink is still valid LZF (literal runs).
std::vector<uint8_t> LzfEncode(const uint8_t* in, size_t inSize);

// LZF expands at most about 88:1 (a 3-byte reference yields up to 264 bytes), so
// an unpacked size above this bound for `packedSize` input bytes is a lie.
inline bool LzfSizePlausible(uint64_t packedSize, uint64_t unpackedSize) {
  return unpackedSize <= packedSize * 90 + 64;
}

}  // namespace tavok::nx
