#pragma once
// Operands, strings and raw arguments of script commands. Every read is
// bounds checked against codeSize: a read that would pass the end reads
// nothing, yields 0 and moves the cursor past codeSize, so the dispatcher stops
// the thread and the handler can tell (thread.Overran()) not to act.
#include <cstddef>
#include <cstdint>
#include <array>
#include <string>

namespace tavok {

struct EngineContext;
struct ScriptThread;

// One 5-byte operand (an unknown tag consumes its tag byte only).
int32_t ReadOperand(ScriptThread& t, EngineContext& ctx);

// A 32-bit count and that many bytes; copies at most size-1 of them into dest
// (cutting a longer string) and terminates it. Advances by 4 + count.
void ReadString(char* dest, size_t size, ScriptThread& t);
template <size_t N>
void ReadString(std::array<char, N>& dest, ScriptThread& t) { ReadString(dest.data(), N, t); }
// Whole string, bounded by maxBytes.
std::string ReadStringValue(ScriptThread& t, size_t maxBytes);

// Raw command arguments that are not operands.
uint8_t ReadByte(ScriptThread& t);
int32_t ReadInt(ScriptThread& t);

// The variable of bank 1 (scene, 1..1101) or 2 (global, 1..1100); nullptr for
// any other bank or number.
int32_t* VariableRef(EngineContext& ctx, int bank, int32_t number);

// The system value of tag 100..125 (value = the operand's value, used by 116/117).
int32_t SystemValue(EngineContext& ctx, int tag, int32_t value);

// Moves the cursor past the end: the command was cut off.
void MarkOverrun(ScriptThread& t);

}  // namespace tavok
