#pragma once
// The translatable texts of a compiled script: every message shown, with
// what a translator needs to know about it, and the way back into a script.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace tavok::tool {

struct ScriptMessage {
  uint32_t offset = 0;     // code offset of the message command
  int32_t id = 0;          // the message id operand (0 when it is a variable)
  std::string cp932;       // the text as stored
  std::string utf8;        // the same text for the catalogue; empty when it has no UTF-8 form
  std::string speaker;     // UTF-8, from the speaker name marks
  std::vector<std::string> ruby;     // "base=ruby"
  std::vector<std::string> choices;  // link captions
};

// Speaker name marks in Shift-JIS; a script's cfg.name_marks overrides them.
struct NameMarks {
  std::string open = "\x81\x79", close = "\x81\x7a";  // the lenticular brackets
};

// The name marks a script sets, if it sets any.
bool FindNameMarks(std::span<const uint8_t> file, NameMarks& marks);

// Messages in code order. False when the bytes are no script file.
bool ExtractMessages(std::span<const uint8_t> file, const NameMarks& marks, std::vector<ScriptMessage>& out);

// The script with the message texts at the given code offsets replaced
// (Shift-JIS texts), rebuilt by the assembler so that labels, entries and
// jumps follow the moved code. False with the reason in *error.
bool ReplaceMessages(std::span<const uint8_t> file, const std::map<uint32_t, std::string>& texts,
                     const std::string& scriptName, std::vector<uint8_t>& out, std::string* error);

}  // namespace tavok::tool
