/*
 * Translates engine value tags to names and back by scanning one table from its start. Both
 * directions share that table, so they agree as long as each tag and each name appears in it once.
 */
#include "script/commands/operand_tags.h"

#include <strings.h>

#include <string>

namespace tavok::commands {
namespace {

struct EngineValue {
  int tag;
  const char* name;
};

// Names follow the settings they read (SystemData fields) and the message
// pen and pointer positions.
constexpr EngineValue kEngineValues[] = {
    {4, "s1101"},
    {7, "textX"},
    {8, "textY"},
    {9, "pointerX"},
    {10, "pointerY"},
    {100, "textSpeed"},
    {101, "autoCharSpeed"},
    {102, "autoLineSpeed"},
    {104, "skipReadOnly"},
    {105, "skipAfterChoice"},
    {106, "holdClickSkip"},
    {107, "changeReadTextColour"},
    {108, "soundEnabled"},
    {109, "masterVolume"},
    {110, "voiceEnabled"},
    {111, "voiceVolume"},
    {112, "effectEnabled"},
    {113, "effectVolume"},
    {114, "musicEnabled"},
    {115, "musicVolume"},
    {116, "characterVoiceEnabled"},
    {117, "characterVoiceVolume"},
    {118, "fullScreen"},
    {119, "screenEffect"},
    {120, "windowTransparency"},
    {121, "runWhenInactive"},
    {122, "rightClickFunction"},
    {123, "middleClickFunction"},
    {124, "voiceCutOnClick"},
    {125, "dropShadow"},
};

}  // namespace

const char* EngineValueName(int tag) {
  for (const EngineValue& v : kEngineValues) {
    if (v.tag == tag) return v.name;
  }
  return nullptr;
}

int EngineValueTag(std::string_view name) {
  for (const EngineValue& v : kEngineValues) {
    // The lengths are compared first because strncasecmp stops after name.size() characters:
    // without the test "text" would match "textX". The bound is needed too, as a string_view need
    // not end in a zero byte.
    if (name.size() == std::char_traits<char>::length(v.name) &&
        strncasecmp(name.data(), v.name, name.size()) == 0) {
      return v.tag;
    }
  }
  // No row has a negative tag, so -1 cannot be mistaken for a match.
  return -1;
}

}  // namespace tavok::commands
