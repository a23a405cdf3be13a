// tavok-tool unpack: every entry of an archive into a folder.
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

constexpr const char* kHelp =
      "usage: tavok-tool unpack [--quiet] ARCHIVE FOLDER\n\n"
      "Writes every entry of ARCHIVE (.mpk) below FOLDER (created if missing), its\n"
      "stored name turned into a path with \"/\" and converted to UTF-8.\n"
      "An archive with a name that would leave FOLDER (\"..\", \".\", an empty part,\n"
      "a drive letter, no leading backslash) or that lies past the archive's end is\n"
      "refused before anything is written.\n"
      "  --quiet   no progress lines on stderr\n";
constexpr const char* kUsage = "usage: tavok-tool unpack [--quiet] ARCHIVE FOLDER (see --help)\n";

bool WriteEntry(FileRef& archive, const ArchiveEntry& entry, const fs::path& target) {
  std::error_code ec;
  fs::create_directories(target.parent_path(), ec);
  std::FILE* out = std::fopen(target.c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "unpack: %s: %s\n", target.c_str(), std::strerror(errno));
    return false;
  }
  std::vector<uint8_t> buffer(std::min<uint32_t>(entry.size, 1u << 20));
  bool ok = true;
  for (uint32_t done = 0; ok && done < entry.size;) {
    uint32_t n = std::min<uint32_t>(entry.size - done, uint32_t(buffer.size()));
    ok = ReadAt(archive, entry.offset + done, buffer.data(), n) &&
         std::fwrite(buffer.data(), 1, n, out) == n;
    done += n;
  }
  ok = (std::fclose(out) == 0) && ok;
  if (!ok) std::fprintf(stderr, "unpack: %s: cannot write\n", target.c_str());
  return ok;
}

int RunUnpack(int argc, char** argv) {
  bool quiet = false;
  ToolArgs parsed("unpack");
  parsed.Flag("--quiet", &quiet);
  int status = 0;
  if (!parsed.ParseOrReport(argc, argv, kHelp, kUsage, status)) return status;
  const std::vector<std::string>& args = parsed.Positional();
  if (args.size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  FileRef archive;
  std::vector<ArchiveEntry> entries;
  uint64_t fileSize = 0;
  if (!LoadArchiveIndex("unpack", args[0].c_str(), archive, entries, fileSize)) return 1;

  // Check every entry first, so a bad archive writes nothing at all.
  std::vector<std::string> paths(entries.size());
  bool ok = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string error;
    if (!HostPathForArchiveName(entries[i].name, paths[i], error)) {
      std::fprintf(stderr, "unpack: %s: %s\n", args[0].c_str(), error.c_str());
      ok = false;
    } else if (uint64_t(entries[i].offset) + entries[i].size > fileSize) {
      std::fprintf(stderr, "unpack: %s: %s lies past the end of the archive\n", args[0].c_str(),
                   paths[i].c_str());
      ok = false;
    }
  }
  if (!ok) return 1;

  fs::path folder(args[1]);
  Progress progress("unpack:", entries.size(), quiet);
  for (size_t i = 0; i < entries.size(); ++i) {
    if (!WriteEntry(archive, entries[i], folder / paths[i])) return 1;
    progress.Step(i + 1);
  }
  if (!quiet) std::fprintf(stderr, "unpack: %s: %zu files\n", args[1].c_str(), entries.size());
  return 0;
}

}  // namespace

TAVOK_TOOL_COMMAND(unpack, "unpack", "unpack an archive (.mpk) into a folder", RunUnpack);

}  // namespace tavok::tool
