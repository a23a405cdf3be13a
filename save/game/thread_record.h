#pragma once
// A script thread as saved games store it: 8268 bytes, the code pointer as 0.
#include <cstdint>
#include <span>

#include "script/script_thread.h"

namespace tavok {

inline constexpr size_t kThreadBytes = 8268;

void SerializeThread(const ScriptThread& t, std::span<uint8_t, kThreadBytes> out);

// The stored values of the fields a loaded game takes back from the thread.
struct StoredThread {
  int32_t running = 0;
  uint32_t cursor = 0, codeSize = 0;
  int32_t returnCount = 0;
  std::array<uint32_t, kReturnDepth> returnStack{};
  int32_t waitClick = 0;
};
StoredThread ReadStoredThread(std::span<const uint8_t, kThreadBytes> in);

}  // namespace tavok
