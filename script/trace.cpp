#include "script/trace.h"

#include "common/log.h"
#include "script/script_thread.h"

namespace tavok {
namespace {
CommandFormatter g_formatter = nullptr;
}

void SetCommandFormatter(CommandFormatter formatter) { g_formatter = formatter; }

void TraceCommand(const ScriptThread& t, uint32_t offset) {
  std::string text;
  if (g_formatter) text = g_formatter(t.Bytes(), t.codeSize, offset, nullptr);
  if (text.empty()) {
    const uint8_t* code = t.Bytes();
    const int group = code[offset];
    if (offset + 1 < t.codeSize)
      text = "group " + std::to_string(group) + " sub " + std::to_string(code[offset + 1]);
    else
      text = "group " + std::to_string(group);
  }
  TV_TRACE("vm", "%s @%06x: %s", t.traceName, offset, text.c_str());
}

void TraceStop(const ScriptThread& t, uint32_t offset, const char* why) {
  TV_DEBUG("vm", "%s stopped at %06x: %s", t.traceName, offset, why);
}

}  // namespace tavok
