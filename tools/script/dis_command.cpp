// tavok-tool dis: a ".msc" script file to assembly source.
#include <cstdio>
#include <cstring>
#include <string>

#include "common/file_util.h"
#include "script/asm/disassembler.h"
#include "tools/tool_command.h"

namespace {

void Usage(FILE* out) {
  std::fprintf(out,
               "usage: tavok-tool dis [--offsets] [-o OUTPUT.s] INPUT.msc\n"
               "Prints a script file as assembly source (standard output without -o).\n"
               "  --offsets  end each command with a comment giving its code offset, as\n"
               "             the engine's trace log (--log trace) prints it\n"
               "'tavok-tool asm' turns the output back into the same bytes; bytes that are\n"
               "no command are printed as .bytes lines.\n");
}

int RunDis(int argc, char** argv) {
  std::string input, output;
  tavok::scriptasm::DisassembleOptions options;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      Usage(stdout);
      return 0;
    }
    if (!std::strcmp(argv[i], "--offsets")) {
      options.offsets = true;
    } else if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
      output = argv[++i];
    } else if (argv[i][0] == '-' && argv[i][1]) {
      std::fprintf(stderr, "tavok-tool dis: unknown option '%s'\n", argv[i]);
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
  std::vector<uint8_t> bytes;
  if (!tavok::ReadWholeFile(input, bytes)) {
    std::fprintf(stderr, "%s: cannot read the file\n", input.c_str());
    return 1;
  }
  std::string text = tavok::scriptasm::Disassemble(bytes, options);
  if (output.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  if (!tavok::WriteFileAtomic(output, text.data(), text.size())) {
    std::fprintf(stderr, "%s: cannot write the file\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

TAVOK_TOOL_COMMAND(dis, "dis", "disassemble a .msc script file", RunDis);
