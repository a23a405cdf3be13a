/*
 * Builds log lines for the script VM: a command is disassembled from the thread's own code bytes
 * at each call, while a stop prints just the reason its caller gives.
 */
#include "script/trace.h"

#include <span>
#include <string>

#include "common/log.h"
#include "script/asm/disassembler.h"
#include "script/script_thread.h"

namespace tavok {

void TraceCommand(const ScriptThread& t, uint32_t offset) {
  const std::string text = scriptasm::DisassembleCommandAt(
      std::span<const uint8_t>(t.Bytes(), t.codeSize), offset, nullptr);
  TV_TRACE("vm", "%s @%06x: %s", t.traceName, offset, text.c_str());
}

void TraceStop(const ScriptThread& t, uint32_t offset, const char* why) {
  TV_DEBUG("vm", "%s stopped at %06x: %s", t.traceName, offset, why);
}

}  // namespace tavok
