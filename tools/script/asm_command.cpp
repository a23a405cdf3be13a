// tavok-tool asm: assembly source to a ".msc" script file.
#include <cstdio>
#include <string>

#include "common/file_util.h"
#include "script/asm/assembler.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace {

constexpr const char* kUsage =
    "usage: tavok-tool asm [-o OUTPUT.msc] INPUT.s\n"
    "Assembles a script source (see docs/script-language.md). Without -o the\n"
    "output is INPUT with its extension replaced by .msc. Errors are printed\n"
    "as file:line:column: message; the exit status is 1 when there are any.\n";

int RunAsm(int argc, char** argv) {
  std::string output;
  tavok::tool::ToolArgs args("asm");
  args.Value("-o", &output);
  int status = 0;
  // On success status stays untouched; on false it is 0 after help or 2 after a bad option, and
  // the message is already printed.
  if (!args.ParseOrReport(argc, argv, kUsage, kUsage, status)) return status;
  if (args.Positional().size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const std::string input = args.Positional()[0];
  if (output.empty()) {
    size_t dot = input.find_last_of('.');
    size_t slash = input.find_last_of('/');
    // A dot counts only when it comes after the last slash. "dir/scene.s" becomes "dir/scene.msc",
    // while "v1.2/scene" has its dot in the directory part and becomes "v1.2/scene.msc".
    output = (dot != std::string::npos && (slash == std::string::npos || dot > slash) ? input.substr(0, dot) : input) + ".msc";
  }
  std::vector<uint8_t> source;
  if (!tavok::ReadWholeFile(input, source)) {
    std::fprintf(stderr, "%s: cannot read the file\n", input.c_str());
    return 1;
  }
  // The view borrows the bytes of source and carries their length, so no terminating NUL is
  // needed.
  auto result = tavok::scriptasm::Assemble(
      std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), input);
  for (const auto& e : result.errors) std::fprintf(stderr, "%s\n", e.ToString().c_str());
  if (!result.ok) return 1;
  // The output is touched only after a successful assembly, so a script with errors leaves an
  // earlier output file as it was.
  if (!tavok::WriteFileAtomic(output, result.bytes.data(), result.bytes.size())) {
    std::fprintf(stderr, "%s: cannot write the file\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

TAVOK_TOOL_COMMAND(asm, "asm", "assemble a script source into a .msc file", RunAsm);
