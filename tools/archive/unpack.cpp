// tavok-tool unpack: every entry of an archive into a folder.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>

#include "archive/archive_format.h"
#include "archive/archive_writer.h"
#include "platform/core/cp932.h"
#include "tools/archive/archive_tool_common.h"
#include "tools/archive/folder_writer.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace tavok::tool {
namespace {

constexpr const char* kHelp =
      "usage: tavok-tool unpack [--quiet] ARCHIVE FOLDER\n\n"
      "Writes every entry of ARCHIVE (.mpk) below FOLDER (created if missing), its\n"
      "stored name turned into a path with \"/\" and converted to UTF-8.\n"
      "An archive with a name that would leave FOLDER (\"..\", \".\", an empty part,\n"
      "a drive letter, no leading backslash), that holds a control character, that\n"
      "another entry has too, or whose entry lies past the archive's end is refused\n"
      "before anything is written. No symbolic link below FOLDER is followed, and a\n"
      "run that fails removes what it wrote.\n"
      "  --quiet   no progress lines on stderr\n";
constexpr const char* kUsage = "usage: tavok-tool unpack [--quiet] ARCHIVE FOLDER (see --help)\n";

// Copies one entry's bytes from the archive to the descriptor.
bool CopyEntry(FileRef& archive, const ArchiveEntry& entry, int fd) {
  // At most 1 MiB is held at a time. An entry of 2,500,000 bytes goes over in pieces of 1,048,576,
  // 1,048,576 and 402,848; an entry of size 0 gets an empty buffer and skips the loop, which
  // counts as success.
  std::vector<uint8_t> buffer(std::min<uint32_t>(entry.size, 1u << 20));
  for (uint32_t done = 0; done < entry.size;) {
    const uint32_t n = std::min<uint32_t>(entry.size - done, uint32_t(buffer.size()));
    if (!ReadAt(archive, entry.offset + done, buffer.data(), n)) return false;
    // write may take fewer bytes than it was offered, so the rest is offered again from where it
    // stopped. A call interrupted by a signal is repeated; any other error, or a write of nothing,
    // fails the whole entry.
    for (uint32_t written = 0; written < n;) {
      const ssize_t w = ::write(fd, buffer.data() + written, n - written);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      written += uint32_t(w);
    }
    done += n;
  }
  return true;
}

// Gives the parts in the form Stage takes them: "bg/title.mgr" becomes "bg" and "title.mgr", and a
// path without a slash becomes a single part. Empty parts are kept, not dropped.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  for (size_t start = 0;;) {
    const size_t slash = path.find('/', start);
    // For the last part slash is npos; the count is then larger than what is left, and substr cuts
    // it at the end of the string.
    parts.push_back(path.substr(start, slash - start));
    if (slash == std::string::npos) return parts;
    start = slash + 1;
  }
}

// Names the engine could not tell apart, and a file that another entry's
// path needs as a folder.
bool NamesAreDistinct(const char* archivePath, const std::vector<ArchiveEntry>& entries,
                      const std::vector<std::string>& paths) {
  bool ok = true;
  std::map<std::string, size_t> byName;
  std::set<std::string> folders;
  for (size_t i = 0; i < entries.size(); ++i) {
    // Names are compared lowered, so two spellings that differ only in case clash. emplace keeps
    // the first entry's index, which lets the message name both entries, counted from 1.
    auto [it, fresh] = byName.emplace(LowerArchiveName(entries[i].name), i);
    if (!fresh) {
      std::fprintf(stderr, "unpack: %s: %s: entries %zu and %zu have this name\n", archivePath,
                   cp932::NameForDisplay(entries[i].name).c_str(), it->second + 1, i + 1);
      ok = false;
    }
    // Every prefix that ends before a slash is a folder some entry needs: "a/b/c.mgr" adds "a" and
    // "a/b".
    for (size_t slash = paths[i].find('/'); slash != std::string::npos; slash = paths[i].find('/', slash + 1))
      folders.insert(paths[i].substr(0, slash));
  }
  // This needs a second pass, since a file "a" may stand in the index before the entry "a/b" that
  // makes "a" a folder.
  for (size_t i = 0; i < entries.size(); ++i) {
    if (folders.count(paths[i])) {
      std::fprintf(stderr, "unpack: %s: %s: is a file and the folder of other entries\n", archivePath,
                   cp932::NameForDisplay(entries[i].name).c_str());
      ok = false;
    }
  }
  return ok;
}

// Works in three stages: check every entry, stage every file, then commit. Wrong arguments give 2
// and any later failure gives 1.
int RunUnpack(int argc, char** argv) {
  bool quiet = false;
  ToolArgs parsed("unpack");
  parsed.Flag("--quiet", &quiet);
  int status = 0;
  if (!parsed.ParseOrReport(argc, argv, kHelp, kUsage, status)) return status;
  if (parsed.Positional().size() != 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // These point into the strings held by parsed, which lives until the function returns.
  const char* const args[] = {parsed.Positional()[0].c_str(), parsed.Positional()[1].c_str()};
  FileRef archive;
  std::vector<ArchiveEntry> entries;
  uint64_t fileSize = 0;
  if (!LoadArchiveIndex("unpack", args[0], archive, entries, fileSize)) return 1;

  // Check every entry first, so a bad archive writes nothing at all.
  std::vector<std::string> paths(entries.size());
  // Cleared instead of returning at once, so that all bad entries are reported in one run.
  bool ok = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string error;
    // The name is turned into a path first because the range message prints that path. The range
    // sum is made in 64 bits: offset 4294967290 plus size 10 would wrap to 4 in 32 bits and pass
    // as inside the file.
    if (!HostPathForArchiveName(entries[i].name, paths[i], error)) {
      std::fprintf(stderr, "unpack: %s: %s\n", args[0], error.c_str());
      ok = false;
    } else if (uint64_t(entries[i].offset) + entries[i].size > fileSize) {
      std::fprintf(stderr, "unpack: %s: %s lies past the end of the archive\n", args[0],
                   paths[i].c_str());
      ok = false;
    }
  }
  // NamesAreDistinct reads paths side by side with entries, so it runs only when every name was
  // turned into a path.
  if (!ok || !NamesAreDistinct(args[0], entries, paths)) return 1;

  // Below FOLDER no symbolic link is followed; a failure takes back what
  // this run wrote.
  FolderWriter writer;
  std::string why;
  if (!writer.Open(args[1], why)) {
    std::fprintf(stderr, "unpack: %s\n", why.c_str());
    return 1;
  }
  Progress progress("unpack:", entries.size(), quiet);
  for (size_t i = 0; i < entries.size(); ++i) {
    // The lambda gets the descriptor of the staged file and fills it from the archive. Any return
    // from here until Commit has succeeded destroys the writer uncommitted.
    if (!writer.Stage(SplitPath(paths[i]), [&](int fd) { return CopyEntry(archive, entries[i], fd); }, why)) {
      std::fprintf(stderr, "unpack: %s: %s\n", args[1], why.c_str());
      return 1;
    }
    progress.Step(i + 1);
  }
  if (!writer.Commit(why)) {
    std::fprintf(stderr, "unpack: %s: %s\n", args[1], why.c_str());
    return 1;
  }
  if (!quiet) std::fprintf(stderr, "unpack: %s: %zu files\n", args[1], entries.size());
  return 0;
}

}  // namespace

TAVOK_TOOL_COMMAND(unpack, "unpack", "unpack an archive (.mpk) into a folder", RunUnpack);

}  // namespace tavok::tool
