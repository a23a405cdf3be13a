#pragma once
// Subcommands of tavok-tool register themselves with TAVOK_TOOL_COMMAND in their
// own source file, so each tool lives in one place and main() stays generic.
#include <vector>

namespace tavok::tool {

struct ToolCommand {
  const char* name;     // "pack", "asm", ...
  const char* summary;  // one line for the overview
  int (*run)(int argc, char** argv);  // argv[0] is the subcommand name; returns the exit status
};

std::vector<ToolCommand>& Registry();

struct ToolCommandRegistrar {
  explicit ToolCommandRegistrar(const ToolCommand& command) { Registry().push_back(command); }
};

}  // namespace tavok::tool

#define TAVOK_TOOL_COMMAND(ident, name, summary, fn) \
  static ::tavok::tool::ToolCommandRegistrar tavok_tool_##ident##_registrar({name, summary, fn})
