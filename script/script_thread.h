#pragma once
// One cooperative script context. Copies of a thread (parallel slots, hooks,
// text links) share its code buffer through shared ownership, so a copy can
// never outlive the bytes it runs.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavok {

inline constexpr int kLabelCount = 2048;  // labels and entries 1..2048
inline constexpr int kReturnDepth = 8;

using CodeBuffer = std::shared_ptr<const std::vector<uint8_t>>;

struct ScriptThread {
  int32_t running = 0;         // 0 stops the thread
  int32_t waiting = 0;         // ends the turn; waits are checked at the next turn
  int32_t clickSkipsWait = 0;  // a click may cut the current frame wait
  uint32_t cursor = 0;         // offset of the next byte in code
  uint32_t codeSize = 0;
  std::array<uint32_t, kLabelCount> labels{};  // offsets of labels 1..2048
  CodeBuffer code;                             // shared by every copy of this thread
  int32_t waitFrames = 0;
  int32_t returnCount = 0;  // 0..8
  std::array<uint32_t, kReturnDepth> returnStack{};
  int32_t waitLayer = 0;         // 1..310 while waiting for a cell animation
  int32_t waitSoundChannel = 0;  // effect channel 1..8 while waiting for it
  int32_t waitClick = 0;         // only the scene thread's is consulted

  // Identity for the debug log ("T7", "slot 3", "startup"); not script state,
  // so clearing the record keeps it.
  const char* traceName = "thread";

  const uint8_t* Bytes() const { return code ? code->data() : nullptr; }
  // Past the end: the last command was cut off by the end of the code.
  bool Overran() const { return cursor > codeSize; }
};

// Clears the whole record (dropping its share of the code) but keeps its name.
inline void ClearThread(ScriptThread& t) {
  const char* name = t.traceName;
  t = ScriptThread{};
  t.traceName = name;
}

// Starts a stopped or running thread at an entry or label offset, as slots
// and hooks do: a leftover waiting flag passes its checks in the next turn.
inline void StartThreadAt(ScriptThread& t, uint32_t offset) {
  t.cursor = offset;
  t.running = 1;
  t.waitFrames = 0;
  t.waitLayer = 0;
}

}  // namespace tavok
