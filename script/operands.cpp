// Operand, string and raw-argument readers. Nothing is read past codeSize.
#include "script/operands.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/bytes.h"
#include "engine/engine_context.h"
#include "script/commands/operand_tags.h"
#include "script/variable_banks.h"

namespace tavok {
namespace {

// The first comparison guards the unsigned subtraction: after an overrun the cursor is codeSize +
// 1, and the difference would wrap to a huge count.
bool Have(const ScriptThread& t, uint32_t n) {
  return t.cursor <= t.codeSize && t.codeSize - t.cursor >= n;
}

using namespace commands;  // the operand tags

// The generator's values are 0..32767 whatever the C library's RAND_MAX is.
int32_t RandomBelow(int32_t m) {
  if (m == 0) return 0;  // no defined result: give 0
  // The mask limits r to 0..32767, so a larger m never yields more than 32767. With r 7, m 3 and m
  // -3 both give 1, since the remainder takes the sign of r.
  int32_t r = std::rand() & 0x7FFF;
  return r % m;  // sign of the value: a negative m gives 0..|m|-1
}

}  // namespace

// A cursor equal to codeSize is the normal state after reading the last byte, so the mark is one
// past it. Have then fails for each later read until the cursor is set anew, and a handler may
// read all its arguments before testing once.
void MarkOverrun(ScriptThread& t) { t.cursor = t.codeSize + 1; }

uint8_t ReadByte(ScriptThread& t) {
  if (!Have(t, 1)) { MarkOverrun(t); return 0; }
  return t.Bytes()[t.cursor++];
}

int32_t ReadInt(ScriptThread& t) {
  if (!Have(t, 4)) { MarkOverrun(t); return 0; }
  int32_t v = LoadI32(t.Bytes() + t.cursor);
  t.cursor += 4;
  return v;
}

int32_t ReadOperand(ScriptThread& t, EngineContext& ctx) {
  if (!Have(t, 1)) { MarkOverrun(t); return 0; }
  const uint8_t tag = t.Bytes()[t.cursor];
  if (!IsKnownOperandTag(tag)) {  // unknown tags consume their tag byte only
    t.cursor += 1;
    return 0;
  }
  // A known tag takes its four value bytes even when the value is not used, as with the pointer
  // and text position tags.
  if (!Have(t, 5)) { MarkOverrun(t); return 0; }
  const int32_t value = LoadI32(t.Bytes() + t.cursor + 1);
  t.cursor += 5;
  switch (tag) {
    case kTagConstant: return value;
    case kTagSceneVar:
    case kTagGlobalVar: {
      // The tag itself serves as the bank number, so these two tags must keep the values
      // VariableRef knows as banks 1 and 2.
      const int32_t* v = VariableRef(ctx, tag, value);
      return v ? *v : 0;
    }
    case kTagRandom: return RandomBelow(value);
    case kTagSceneVar1101: return ctx.script.sceneVars[kSceneVarCount - 1];
    case kTagTextX:
    // The distance from the X tag selects the coordinate, with 0 for x.
    case kTagTextY: return ctx.services.text.textPenPosition(ctx, tag - kTagTextX);
    case kTagPointerX: return ctx.input.x;  // -1 outside the client area
    case kTagPointerY: return ctx.input.y;
    default: return SystemValue(ctx, tag, value);
  }
}

int32_t SystemValue(EngineContext& ctx, int tag, int32_t value) {
  const SystemData& d = ctx.systemData;
  switch (tag) {
    case 100: return d.textSpeed;
    case 101: return d.autoCharSpeed;
    case 102: return d.autoLineSpeed;
    case 104: return d.skipReadOnly;
    case 105: return d.skipAfterChoice;
    case 106: return d.holdClickSkip;
    case 107: return d.changeReadTextColour;
    case 108: return d.soundEnabled;
    case 109: return d.masterVolume;
    case 110: return d.voiceEnabled;
    case 111: return d.voiceVolume;
    case 112: return d.effectEnabled;
    case 113: return d.effectVolume;
    case 114: return d.musicEnabled;
    case 115: return d.musicVolume;
    // Per-character tables follow the four fixed flags, so character 0 reads
    // the music entry; numbers beyond the 64 characters give 0.
    case 116:
      if (value == 0) return d.musicEnabled;
      return value >= 1 && value <= kVoiceCharacters ? d.characterVoiceEnabled[size_t(value - 1)] : 0;
    case 117:
      if (value == 0) return d.musicVolume;
      return value >= 1 && value <= kVoiceCharacters ? d.characterVoiceVolume[size_t(value - 1)] : 0;
    case 118: return d.fullScreen;
    case 119: return d.screenEffect;
    case 120: return d.windowTransparency;
    case 121: return d.runWhenInactive;
    case 122: return d.rightClickFunction;
    case 123: return d.middleClickFunction;
    case 124: return d.voiceCutOnClick;
    case 125: return d.dropShadow;
    // Numbers without a case, 103 among them, read as 0.
    default: return 0;
  }
}

void ReadString(char* dest, size_t size, ScriptThread& t) {
  // Terminating first means a cut-off command leaves an empty string, not the buffer's earlier
  // content.
  if (size) dest[0] = 0;
  if (!Have(t, 4)) { MarkOverrun(t); return; }
  const uint32_t count = LoadU32(t.Bytes() + t.cursor);
  // The count is compared with what remains, not added to the cursor, because a huge count could
  // wrap the sum. Have has already made sure that the subtraction of 4 is sound.
  if (t.codeSize - t.cursor - 4 < count) { MarkOverrun(t); return; }
  const uint8_t* text = t.Bytes() + t.cursor + 4;
  // The cursor passes the whole string even when the copy is cut or size is 0, so the next
  // argument is read from the right place. With size 8 and count 12, seven bytes and a terminator
  // are stored and the cursor moves 16.
  t.cursor += 4 + count;
  if (!size) return;
  const size_t n = std::min<size_t>(count, size - 1);
  std::memcpy(dest, text, n);
  dest[n] = 0;
}

std::string ReadStringValue(ScriptThread& t, size_t maxBytes) {
  if (!Have(t, 4)) { MarkOverrun(t); return {}; }
  const uint32_t count = LoadU32(t.Bytes() + t.cursor);
  if (t.codeSize - t.cursor - 4 < count) { MarkOverrun(t); return {}; }
  const char* text = reinterpret_cast<const char*>(t.Bytes() + t.cursor + 4);
  t.cursor += 4 + count;
  // Here maxBytes counts text alone; unlike the size given to ReadString it includes no room for a
  // terminator.
  std::string s(text, std::min<size_t>(count, maxBytes));
  s.resize(std::strlen(s.c_str()));  // an embedded zero ends the text, as in a C buffer
  return s;
}

int32_t* VariableRef(EngineContext& ctx, int bank, int32_t number) {
  return VariableBanks{ctx.script.sceneVars, ctx.systemData.globalVars}.Find(bank, number);
}

}  // namespace tavok
