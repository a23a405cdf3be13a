// tavok-tool: the authoring tool. Each subcommand registers itself (see
// tool_command.h); this file only finds it and runs it.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/log.h"
#include "tools/tool_command.h"

namespace tavok::tool {

// The function-local static is built on the first call, so a command that registers during static
// initialization finds a live vector whatever order the source files are initialized in.
std::vector<ToolCommand>& Registry() {
  static std::vector<ToolCommand> commands;
  return commands;
}

}  // namespace tavok::tool

namespace {

void PrintOverview(FILE* out) {
  // Sorting a copy leaves the registry in registration order.
  auto commands = tavok::tool::Registry();
  std::sort(commands.begin(), commands.end(),
            [](const auto& a, const auto& b) { return std::strcmp(a.name, b.name) < 0; });
  std::fprintf(out, "usage: tavok-tool COMMAND [ARGS...]\n\ncommands:\n");
  for (const auto& c : commands) std::fprintf(out, "  %-10s %s\n", c.name, c.summary);
  std::fprintf(out, "\nEach command takes --help.\n");
}

}  // namespace

int main(int argc, char** argv) {
  tavok::log::ApplyEnvironment();
  if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
    // Asked-for help goes to stdout with status 0; a missing command is a usage error, on stderr
    // with status 2.
    PrintOverview(argc < 2 ? stderr : stdout);
    return argc < 2 ? 2 : 0;
  }
  if (!std::strcmp(argv[1], "--version")) {
    std::printf("tavok-tool " TAVOK_VERSION "\n");
    return 0;
  }
  for (const auto& c : tavok::tool::Registry()) {
    // Shifting by one makes the command's name its own argv[0], so ToolArgs, which starts at index
    // 1, sees only what follows it.
    if (!std::strcmp(c.name, argv[1])) return c.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "tavok-tool: unknown command '%s'\n", argv[1]);
  PrintOverview(stderr);
  return 2;
}
