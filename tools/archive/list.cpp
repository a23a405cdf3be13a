// tavok-tool list: the entries of an archive, one per line.
#include <cstdio>

#include "platform/core/cp932.h"
#include "tools/archive/archive_tool_common.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace tavok::tool {
namespace {

constexpr const char* kHelp =
    "usage: tavok-tool list ARCHIVE\n\n"
    "Prints every entry of ARCHIVE (.mpk) in index order, one per line:\n"
    "  NAME<TAB>OFFSET<TAB>SIZE\n"
    "NAME is the stored name (\"\\bg\\title.mgr\") shown in UTF-8, OFFSET the\n"
    "absolute offset of the file's first byte, SIZE its length in bytes.\n";
constexpr const char* kUsage = "usage: tavok-tool list ARCHIVE (see --help)\n";

// Exit status: 2 when the arguments are wrong, 1 when the index cannot be loaded, else 0. When
// ParseOrReport gives false the run is over and status already holds the exit code.
int RunList(int argc, char** argv) {
  ToolArgs args("list");
  int status = 0;
  if (!args.ParseOrReport(argc, argv, kHelp, kUsage, status)) return status;
  if (args.Positional().size() != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  FileRef file;
  std::vector<ArchiveEntry> entries;
  uint64_t fileSize = 0;
  if (!LoadArchiveIndex("list", args.Positional()[0].c_str(), file, entries, fileSize)) return 1;
  // Entries are printed just as the index holds them; this loop does not compare an offset plus
  // size with fileSize, as unpack does. An archive without entries prints nothing and still gives
  // 0.
  for (const auto& e : entries)
    std::printf("%s\t%u\t%u\n", cp932::NameForDisplay(e.name).c_str(), e.offset, e.size);
  return 0;
}

}  // namespace

TAVOK_TOOL_COMMAND(list, "list", "print the entries of an archive (name, offset, size)", RunList);

}  // namespace tavok::tool
