// tavok-tool asm: assembly source to a ".msc" script file.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/file_util.h"
#include "script/asm/assembler.h"
#include "tools/tool_command.h"

namespace {

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: tavok-tool asm [-o OUTPUT.msc] INPUT.s\n"
               "Assembles a script source (see docs/script-language.md). Without -o the\n"
               "output is INPUT with its extension replaced by .msc. Errors are printed\n"
               "as file:line:column: message; the exit status is 1 when there are any.\n");
}

int RunAsm(int argc, char** argv) {
  std::string input, output;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      output = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1]) {
      std::fprintf(stderr, "tavok-tool asm: unknown option '%s'\n", argv[i]);
      Usage(stderr);
      return 2;
    } else if (input.empty()) {
      input = argv[i];
    } else {
      Usage(stderr);
      return 2;
    }
  }
  if (input.empty()) {
    Usage(stderr);
    return 2;
  }
  if (output.empty()) {
    size_t dot = input.find_last_of('.');
    size_t slash = input.find_last_of('/');
    output = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? input.substr(0, dot) : input) + ".msc";
  }
  std::vector<uint8_t> source;
  if (!tavok::ReadWholeFile(input, source)) {
    std::fprintf(stderr, "%s: cannot read the file\n", input.c_str());
    return 1;
  }
  auto result = tavok::scriptasm::Assemble(
      std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), input);
  for (const auto& e : result.errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
  if (!result.ok) return 1;
  if (!tavok::WriteFileAtomic(output, result.bytes.data(), result.bytes.size())) {
    std::fprintf(stderr, "%s: cannot write the file\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

TAVOK_TOOL_COMMAND(asm, "asm", "assemble a script source into a .msc file", RunAsm);
