#include "script/command_rows.h"

#include <cstring>

#include "common/log.h"
#include "engine/engine_context.h"
#include "script/operands.h"

namespace tavok {

namespace {

using namespace signature_classes;

char LetterOf(uint64_t kind) {
  switch (kind) {
    case kByte: return 'b';
    case kInt: return 'i';
    case kString: return 's';
    default: return 'n';
  }
}

}  // namespace

bool OperandCursor::TakeOther(uint64_t wanted) {
  uint64_t next = classes_ & kMask;
  if (next == kHookLabel) {  // the label an 'h' kind byte brings, or not
    classes_ >>= kBits;
    if (wanted == kNumber) return true;
    next = classes_ & kMask;
  }
  if (next == wanted) {
    classes_ >>= kBits;
    return true;
  }
  if (wanted == kByte && next == kHookKind) {
    classes_ = (classes_ & ~kMask) | kHookLabel;  // one label may follow
    return true;
  }
  // A handler that disagrees with its row: stop the thread rather than read
  // the bytes as something they are not.
  TV_ERROR("vm", "%s @%06x: a handler read '%c' where its signature has \"%s\"", t_.traceName, t_.cursor,
           LetterOf(wanted), Rest());
  MarkOverrun(t_);
  return false;
}

const char* OperandCursor::Rest() const {
  uint64_t c = classes_;
  if ((c & kMask) == kHookLabel) c >>= kBits;  // a pending hook label is no letter
  size_t left = 0;
  for (; c != 0; c >>= kBits) ++left;
  const size_t length = std::strlen(row_.signature);
  return row_.signature + (left < length ? length - left : 0);
}

std::string OperandCursor::String(size_t maxBytes) {
  return Take(kString) ? ReadStringValue(t_, maxBytes) : std::string();
}

void OperandCursor::String(char* dest, size_t size) {
  if (Take(kString)) {
    ReadString(dest, size, t_);
  } else if (size > 0) {
    dest[0] = '\0';
  }
}

void OperandCursor::SkipRest() {
  while (!Done() && !Overran()) {
    switch (classes_ & kMask) {
      case kByte: Byte(); break;
      case kHookKind:
        if (Byte() <= 4) Number();  // kinds 0..4 bring a label
        break;
      case kHookLabel: classes_ >>= kBits; break;  // the kind brought none
      case kInt: Int(); break;
      case kString: String(0); break;
      default: Number(); break;
    }
  }
}

int RunCommandRows(EngineContext& ctx, ScriptThread& t, int slot, const CommandRowGroup& group) {
  return RunCommandRow(ctx, t, slot, *group.index, group.name,
                       group.handlers ? &(ctx.script.*group.handlers) : nullptr);
}

namespace command_rows_detail {

int Undefined(const ScriptThread& t, uint32_t start, const char* group, int sub) {
  TV_WARN("vm", "%s @%06x: %s sub-command %d is not defined", t.traceName, start, group, sub);
  return 0;
}

int LeftUnread(const ScriptThread& t, uint32_t start, const OperandCursor& in) {
  TV_ERROR("vm", "%s @%06x: %s left \"%s\" of its operands unread", t.traceName, start, in.Row().mnemonic, in.Rest());
  return 0;
}

}  // namespace command_rows_detail

}  // namespace tavok
