#pragma once
// The command tables of the seven script command groups: the one place that
// says how every command is laid out in the bytecode. The VM's group handlers
// read their operands in the order given here; the assembler, the disassembler
// and the trace log are driven by the same rows.
//
// A command is: group byte, sub-opcode byte, then its operands in signature
// order. Signature letters:
//   'n'  numeric operand: tag byte + signed 32-bit little-endian value, 5 bytes.
//        A tag the VM does not know (see operand_tags.h) is one byte only.
//   'l'  label operand: an 'n' whose value is a label id 1..2048 of the same file.
//   'e'  entry operand: an 'n' whose value is an exported entry id 1..2048.
//   'b'  one raw unsigned byte (not an operand).
//   'i'  raw signed 32-bit little-endian int (not an operand).
//   's'  string: uint32 byte count L, then L bytes of Shift-JIS text, no terminator.
//   'h'  hook kind: one raw byte k, followed by a label operand only when k <= 4.
#include <cstdint>
#include <span>
#include <string_view>

namespace tavok::commands {

inline constexpr int kGroupCount = 7;

// The VM's command groups, by group byte.
enum Group : uint8_t {
  kGroupFlow = 0,        // flow and system
  kGroupConfig = 1,      // configuration
  kGroupLayer = 2,       // layers and pictures
  kGroupTransition = 3,  // transitions, screen effects, colour filter, movie
  kGroupHook = 4,        // event hooks
  kGroupMessage = 5,     // message text
  kGroupSound = 6,       // sound
};

struct CommandInfo {
  uint8_t subOpcode;
  const char* mnemonic;   // unique over all groups
  const char* operands;   // signature, letters above, in byte order
  const char* summary;    // operand names and effect, one line
};

struct CommandGroupInfo {
  uint8_t group;
  const char* name;
  std::span<const CommandInfo> commands;  // sorted by sub-opcode
};

// All seven groups, indexed by group byte.
std::span<const CommandGroupInfo> CommandGroups();

// The row of a defined command; null for an unknown group or sub-opcode.
const CommandInfo* FindCommand(int group, int subOpcode);

// The row of a mnemonic (exact, case-sensitive); null if none. *group receives
// the group byte.
const CommandInfo* FindCommandByMnemonic(std::string_view mnemonic, int* group);

// True when every letter of the signature is one of the kinds above.
bool IsValidSignature(std::string_view signature);

// Per-group rows, one file each.
std::span<const CommandInfo> FlowCommands();
std::span<const CommandInfo> ConfigCommands();
std::span<const CommandInfo> LayerCommands();
std::span<const CommandInfo> TransitionCommands();
std::span<const CommandInfo> HookCommands();
std::span<const CommandInfo> MessageCommands();
std::span<const CommandInfo> SoundCommands();

}  // namespace tavok::commands
