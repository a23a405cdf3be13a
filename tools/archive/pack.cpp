// tavok-tool pack: a folder into an archive that stands for it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "archive/archive_writer.h"
#include "tools/archive/archive_tool_common.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace tavok::tool {
namespace {

namespace fs = std::filesystem;

struct PackItem {
  std::string name;  // stored name, Shift JIS
  std::string hostPath;
};

constexpr const char* kHelp =
      "usage: tavok-tool pack [--quiet] FOLDER ARCHIVE\n\n"
      "Packs every file below FOLDER into ARCHIVE (.mpk), which then stands for the\n"
      "folder: \"tavok-tool pack Scenario Scenario.mpk\" serves \"Scenario\\...\".\n"
      "Stored names are the paths below FOLDER with backslashes, beginning with a\n"
      "backslash, converted to Shift JIS and lowered (A-Z only); they are at most 31\n"
      "bytes. A name that is longer, has no Shift JIS form or collides with another\n"
      "is an error naming the file, and no archive is written.\n"
      "  --quiet   no progress lines on stderr\n";
constexpr const char* kUsage = "usage: tavok-tool pack [--quiet] FOLDER ARCHIVE (see --help)\n";

// Walks the folder with all its subfolders and pairs each regular file with its stored name. A
// file whose name cannot be stored is reported and the walk goes on, so one run shows every such
// name; the false result then stops RunPack before the writer has opened the archive.
bool CollectFiles(const fs::path& folder, const fs::path& archive, std::vector<PackItem>& items) {
  std::error_code ec;
  // Resolved weakly because the archive usually does not exist yet, and a strict lookup would fail
  // on it.
  fs::path archiveAbs = fs::weakly_canonical(archive, ec);
  bool ok = true;
  fs::recursive_directory_iterator it(folder, ec), end;
  if (ec) {
    std::fprintf(stderr, "pack: %s: %s\n", folder.c_str(), ec.message().c_str());
    return false;
  }
  for (; it != end; it.increment(ec)) {
    if (ec) {
      std::fprintf(stderr, "pack: %s: %s\n", folder.c_str(), ec.message().c_str());
      return false;
    }
    // The test follows links, so a link to a file is packed as that file, while the walk does not
    // enter linked folders by default.
    if (!it->is_regular_file(ec)) continue;
    if (fs::weakly_canonical(it->path(), ec) == archiveAbs) continue;  // never pack ourselves
    // Purely textual, with "/" between the parts: "Scenario/bg/a.mgr" below "Scenario" gives
    // "bg/a.mgr", which ArchiveNameForPath turns into the stored form.
    std::string relative = it->path().lexically_relative(folder).generic_string();
    PackItem item;
    std::string error;
    if (!ArchiveNameForPath(relative, item.name, error)) {
      std::fprintf(stderr, "pack: %s\n", error.c_str());
      ok = false;
      continue;
    }
    item.hostPath = it->path().string();
    items.push_back(std::move(item));
  }
  return ok;
}

int RunPack(int argc, char** argv) {
  bool quiet = false;
  ToolArgs parsed("pack");
  parsed.Flag("--quiet", &quiet);
  int status = 0;
  if (!parsed.ParseOrReport(argc, argv, kHelp, kUsage, status)) return status;
  const std::vector<std::string>& args = parsed.Positional();
  if (args.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  fs::path folder(args[0]), archive(args[1]);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) {
    std::fprintf(stderr, "pack: %s: not a folder\n", args[0].c_str());
    return 1;
  }
  std::vector<PackItem> items;
  if (!CollectFiles(folder, archive, items)) return 1;
  // The order of a directory walk is unspecified, so sorting keeps the entry order the same for
  // the same set of names. strcmp compares bytes as unsigned, so Shift JIS lead bytes sort after
  // ASCII letters.
  std::sort(items.begin(), items.end(), [](const PackItem& a, const PackItem& b) {
    return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
  });

  ArchiveWriter writer;
  std::string error;
  Progress progress("pack:", items.size(), quiet);
  bool ok = writer.Open(archive.string(), error);
  // The first failing step clears ok and leaves its reason in error; the loop then ends and Finish
  // is skipped. An empty folder skips the loop but still goes through Open and Finish.
  for (size_t i = 0; ok && i < items.size(); ++i) {
    ok = writer.AddFile(items[i].name, items[i].hostPath, error);
    progress.Step(i + 1);
  }
  ok = ok && writer.Finish(error);
  if (!ok) {
    std::fprintf(stderr, "pack: %s\n", error.c_str());
    return 1;
  }
  if (!quiet) std::fprintf(stderr, "pack: %s: %zu files\n", args[1].c_str(), items.size());
  return 0;
}

}  // namespace

TAVOK_TOOL_COMMAND(pack, "pack", "pack a folder into an archive (.mpk)", RunPack);

}  // namespace tavok::tool
