#include "script/command_rows.h"

#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/operands.h"

namespace tavok {

int32_t OperandCursor::Mismatch(const char* wanted) {
  // A handler that disagrees with its row: stop the thread rather than read
  // the bytes as something they are not.
  TV_ERROR("vm", "%s @%06x: a handler read '%s' where its signature has \"%s\"", t_.traceName, t_.cursor, wanted,
           next_);
  MarkOverrun(t_);
  return 0;
}

bool OperandCursor::Take(const char* kinds) {
  if (*next_ != '\0' && std::strchr(kinds, *next_)) {
    ++next_;
    return true;
  }
  Mismatch(kinds);
  return false;
}

std::string OperandCursor::String(size_t maxBytes) { return Take("s") ? ReadStringValue(t_, maxBytes) : std::string(); }

void OperandCursor::String(char* dest, size_t size) {
  if (Take("s")) {
    ReadString(dest, size, t_);
  } else if (size > 0) {
    dest[0] = '\0';
  }
}

void OperandCursor::SkipRest() {
  while (!Done() && !Overran()) {
    switch (*next_) {
      case 'b': Byte(); break;
      case 'h':
        if (Byte() <= 4) Number();  // kinds 0..4 bring a label
        break;
      case 'i': Int(); break;
      case 's': String(0); break;
      default: Number(); break;
    }
  }
}

namespace command_rows_detail {

int Undefined(const ScriptThread& t, uint32_t start, const char* group, int sub) {
  TV_WARN("vm", "%s @%06x: %s sub-command %d is not defined", t.traceName, start, group, sub);
  return 0;
}

int LeftUnread(const ScriptThread& t, uint32_t start, const CommandRow& row, const OperandCursor& in) {
  TV_ERROR("vm", "%s @%06x: %s left \"%s\" of its operands unread", t.traceName, start, row.mnemonic, in.Rest());
  return 0;
}

}  // namespace command_rows_detail

}  // namespace tavok
