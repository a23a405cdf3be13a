#pragma once
// A compiled script around hand-made code: no names, one label at offset 0.
#include <cstdint>
#include <vector>

#include "common/bytes.h"

namespace tavok::bench {

inline std::vector<uint8_t> ScriptFile(ByteWriter& code) {
  ByteWriter file;
  file.U16(0);
  file.U32(10 + 9 + 4);
  file.U32(9);
  file.U8(0); file.U32(1); file.U32(0);
  file.U32(0);
  file.Bytes(code.Data().data(), code.Size());
  return file.Data();
}

}  // namespace tavok::bench
