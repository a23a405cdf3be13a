#include "script/command_rows.h"

#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/operands.h"

namespace tavok {

bool OperandCursor::Take(const char* kinds) {
  if (*next_ != '\0' && std::strchr(kinds, *next_)) {
    ++next_;
    return true;
  }
  // A handler that disagrees with its row: stop the thread rather than read
  // the bytes as something they are not.
  TV_ERROR("vm", "%s @%06x: a handler read '%s' where its signature has \"%s\"", t_.traceName, t_.cursor, kinds,
           next_);
  MarkOverrun(t_);
  return false;
}

int32_t OperandCursor::Number() { return Take("nle") ? ReadOperand(t_, ctx_) : 0; }
uint8_t OperandCursor::Byte() { return Take("bh") ? ReadByte(t_) : 0; }
int32_t OperandCursor::Int() { return Take("i") ? ReadInt(t_) : 0; }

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
      case 'b':
      case 'h': Byte(); break;
      case 'i': Int(); break;
      case 's': String(0); break;
      default: Number(); break;
    }
  }
}

bool OperandCursor::Overran() const { return t_.Overran(); }

int RunCommandRow(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowIndex& rows, const char* group,
                  const std::array<CommandHandler, 256>* handlers) {
  const uint32_t start = t.cursor;
  const int sub = ReadByte(t);
  if (t.Overran()) return 0;
  const CommandRow* row = rows.bySub[size_t(sub)];
  const CommandHandler handler = !row ? nullptr : handlers ? (*handlers)[size_t(sub)] : row->handler;
  if (!handler) {
    TV_WARN("vm", "%s @%06x: %s sub-command %d is not defined", t.traceName, start, group, sub);
    return 0;
  }
  OperandCursor in(ctx, t, row->signature);
  CommandCall call{ctx, t, slot, sub, in};
  const int result = handler(call);
  if (result && !in.Done() && !t.Overran()) {
    TV_ERROR("vm", "%s @%06x: %s left \"%s\" of its operands unread", t.traceName, start, row->mnemonic, in.Rest());
    return 0;
  }
  return result;
}

}  // namespace tavok
