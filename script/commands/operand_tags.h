#pragma once
// Operand tags: what a 5-byte numeric operand's tag byte selects and whether
// the VM knows it. An unknown tag yields 0 and consumes only the tag byte.
#include <cstdint>
#include <string_view>

namespace tavok::commands {

enum OperandTag : uint8_t {
  kTagConstant = 0,      // the value itself
  kTagSceneVar = 1,      // scene variable n, 1..1101
  kTagGlobalVar = 2,     // global variable n, 1..1100
  kTagRandom = 3,        // generator value modulo m
  kTagSceneVar1101 = 4,  // scene variable 1101; value ignored
  kTagTextX = 7,         // textX + penX; value ignored
  kTagTextY = 8,         // textY + penY; value ignored
  kTagPointerX = 9,      // pointer x, -1 outside the client area; value ignored
  kTagPointerY = 10,     // pointer y, likewise
  kTagSystemFirst = 100, // settings 100..125 (103 is not one)
  kTagCharacterVoiceEnabled = 116,  // value = character number
  kTagCharacterVoiceVolume = 117,   // value = character number
  kTagSystemLast = 125,
};

// True for the tags that occupy 5 bytes (all listed above, 100..125 except 103).
// Inline: the VM asks it for every operand it reads.
constexpr bool IsKnownOperandTag(int tag) {
  return (tag >= kTagConstant && tag <= kTagSceneVar1101) || (tag >= kTagTextX && tag <= kTagPointerY) ||
         (tag >= kTagSystemFirst && tag <= kTagSystemLast && tag != 103);
}

// Bytes an operand with this tag occupies: 5, or 1 for an unknown tag.
inline int OperandSize(int tag) { return IsKnownOperandTag(tag) ? 5 : 1; }

// Engine values read by name ("@textSpeed"): tags 4 and 7..10 and the system
// values. Returns null for tags 0..3 and unknown tags.
const char* EngineValueName(int tag);

// The tag of an engine value name (case-insensitive), or -1.
int EngineValueTag(std::string_view name);

// True when the operand's value means something for an engine value tag
// (116 and 117 take a character number); the other engine values ignore it.
inline bool EngineValueTakesArgument(int tag) {
  return tag == kTagCharacterVoiceEnabled || tag == kTagCharacterVoiceVolume;
}

}  // namespace tavok::commands
