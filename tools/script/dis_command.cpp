// tavok-tool dis: a ".msc" script file to assembly source.
#include <cstdio>
#include <string>

#include "common/file_util.h"
#include "script/asm/disassembler.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace {

constexpr const char* kUsage =
    "usage: tavok-tool dis [--offsets] [-o OUTPUT.s] INPUT.msc\n"
    "Prints a script file as assembly source (standard output without -o).\n"
    "  --offsets  end each command with a comment giving its code offset, as\n"
    "             the engine's trace log (--log trace) prints it\n"
    "'tavok-tool asm' turns the output back into the same bytes; bytes that are\n"
    "no command are printed as .bytes lines.\n";

int RunDis(int argc, char** argv) {
  std::string output;
  tavok::scriptasm::DisassembleOptions options;
  tavok::tool::ToolArgs args("dis");
  // Both targets are written through these pointers during parsing, so options.offsets is settled
  // before Disassemble reads it.
  args.Flag("--offsets", &options.offsets).Value("-o", &output);
  int status = 0;
  if (!args.ParseOrReport(argc, argv, kUsage, kUsage, status)) return status;
  // ToolArgs accepts however many positional arguments it is given, so the count is checked here.
  // Two inputs are refused and not joined.
  if (args.Positional().size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string input = args.Positional()[0];
  std::vector<uint8_t> bytes;
  if (!tavok::ReadWholeFile(input, bytes)) {
    std::fprintf(stderr, "%s: cannot read the file\n", input.c_str());
    return 1;
  }
  std::string text = tavok::scriptasm::Disassemble(bytes, options);
  // An empty name stands for "no -o", which means an explicit empty value also selects standard
  // output.
  if (output.empty()) {
    // The length comes from text.size(), so a NUL byte would not cut the output short and a '%' in
    // a message is not read as a format.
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
