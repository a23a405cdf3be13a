// tavok-tool lint: a game folder checked for mistakes that fail silently.
#include <unistd.h>

#include <cstdio>
#include <cerrno>
#include <cstring>
#include <string>

#include "tools/lint/game_lint.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace {

constexpr const char* kUsage =
    "usage: tavok-tool lint [--format text|json] GAME_DIR\n"
    "Reads every script the game can reach (the system script, the mode scripts\n"
    "and scenes it names) without running it and reports, with script and code\n"
    "offset: files that are missing or exist only with other letter case; jumps,\n"
    "calls and hooks to labels the script lacks, entries no script exports;\n"
    "messages before any message window; colour pairs never defined; messages\n"
    "and text in the start-up script; modes entered whose script is not named.\n"
    "  --format json  one JSON object {\"findings\": [...]} for editors and CI\n"
    "Exit status: 0 clean, 1 findings, 2 the game could not be checked.\n";

std::string JsonString(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20) {
      // The escape takes six characters and the closing null, seven of the eight bytes.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

int RunLint(int argc, char** argv) {
  std::string format = "text";
  tavok::tool::ToolArgs args("lint");
  args.Value("--format", &format);
  int status = 0;
  if (!args.ParseOrReport(argc, argv, kUsage, kUsage, status)) return status;
  // The format is checked before any work, so a misspelled one gives the usage and 2 instead of
  // falling back to text.
  if (args.Positional().size() != 1 || (format != "text" && format != "json")) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string dir = args.Positional()[0];
  // Names are resolved as the engine resolves them, from the game's folder.
  if (chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot enter the folder: %s\n", dir.c_str(), std::strerror(errno));
    return 2;
  }
  // The process stays in the game folder from here on, so a relative dir no longer leads there and
  // serves only for messages.
  tavok::tool::LintResult result = tavok::tool::LintGame();
  // Reported on stderr alone: even with --format json nothing goes to stdout, so a caller has to
  // look at the exit status before parsing.
  if (!result.error.empty()) {
    std::fprintf(stderr, "%s: %s\n", dir.c_str(), result.error.c_str());
    return 2;
  }
  if (format == "json") {
    std::string out = "{\"findings\": [";
    for (size_t i = 0; i < result.findings.size(); ++i) {
      const auto& f = result.findings[i];
      // The separator goes before each object, with a comma from the second on, so no comma trails
      // the last one.
      out += std::string(i ? ",\n  " : "\n  ") + "{\"file\": " + JsonString(f.file) + ", \"offset\": " +
             std::to_string(f.offset) + ", \"check\": " + JsonString(f.check) + ", \"message\": " + JsonString(f.message) + "}";
    }
    // Without findings the brackets close at once, giving {"findings": []}.
    out += result.findings.empty() ? "]}\n" : "\n]}\n";
    std::fputs(out.c_str(), stdout);
  } else {
    // The text form shows the offset in hex with at least six digits, the JSON form in decimal:
    // 4660 appears as @001234 here and as 4660 there.
    for (const auto& f : result.findings)
      std::printf("%s:@%06x: %s: %s\n", f.file.c_str(), f.offset, f.check.c_str(), f.message.c_str());
  }
  return result.findings.empty() ? 0 : 1;
}

}  // namespace

TAVOK_TOOL_COMMAND(lint, "lint", "check a game folder for missing files, labels, windows and colours", RunLint);
