#include "archive/path_resolver.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>
#include <vector>

#include "archive/archive_format.h"
#include "platform/core/cp932.h"
#include "common/log.h"

namespace tavok {
namespace {

// A listing is trusted again only when the folder has not changed since it was
// read and that change lies far enough back that a later change in the same
// timestamp tick cannot hide behind it.
constexpr time_t kStableSeconds = 2;
constexpr size_t kMaxCachedFolders = 4096;

std::string FoldCase(const std::string& s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = char(c + ('a' - 'A'));
  return out;
}

struct Listing {
  dev_t device = 0;
  ino_t inode = 0;
  timespec mtime{};
  bool stable = false;
  std::vector<std::string> names;                         // sorted by bytes
  std::unordered_map<std::string, std::string> byFolded;  // first name of each folded form
};

std::mutex g_cacheMutex;
std::unordered_map<std::string, Listing> g_cache;
unsigned long g_scans = 0;

bool ScanFolder(const std::string& dir, const struct stat& st, Listing& out) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  ++g_scans;
  out = Listing{};
  out.device = st.st_dev;
  out.inode = st.st_ino;
  out.mtime = st.st_mtim;
  out.stable = std::time(nullptr) - st.st_mtim.tv_sec >= kStableSeconds;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    out.names.emplace_back(e->d_name);
  }
  ::closedir(d);
  std::sort(out.names.begin(), out.names.end());
  for (const auto& n : out.names) out.byFolded.emplace(FoldCase(n), n);
  return true;
}

// Finds the on-disk spelling of `component` in `dir`: exact first, then the
// first name in byte order that differs only in A-Z case.
bool MatchInFolder(const std::string& dir, const std::string& component, std::string& found) {
  const std::string& key = dir.empty() ? std::string(".") : dir;
  struct stat st;
  if (::stat(key.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  std::lock_guard lock(g_cacheMutex);
  auto it = g_cache.find(key);
  bool fresh = it != g_cache.end() && it->second.stable && it->second.device == st.st_dev &&
               it->second.inode == st.st_ino && it->second.mtime.tv_sec == st.st_mtim.tv_sec &&
               it->second.mtime.tv_nsec == st.st_mtim.tv_nsec;
  if (!fresh) {
    if (g_cache.size() >= kMaxCachedFolders) g_cache.clear();
    Listing listing;
    if (!ScanFolder(key, st, listing)) return false;
    it = g_cache.insert_or_assign(key, std::move(listing)).first;
  }
  const Listing& l = it->second;
  if (std::binary_search(l.names.begin(), l.names.end(), component)) {
    found = component;
    return true;
  }
  auto f = l.byFolded.find(FoldCase(component));
  if (f == l.byFolded.end()) return false;
  found = f->second;
  return true;
}

// Splits a game name into components at "\" and "/" (never at the second byte
// of a double-byte character); empty components are dropped.
std::vector<std::string> SplitName(const char* name, bool& absolute) {
  std::vector<std::string> parts;
  std::string current;
  absolute = name[0] == '\\' || name[0] == '/';
  for (size_t i = 0; name[i]; ++i) {
    auto b = uint8_t(name[i]);
    if (IsSjisLeadByte(b) && name[i + 1]) {
      current += name[i];
      current += name[++i];
    } else if (b == '\\' || b == '/') {
      if (!current.empty()) parts.push_back(std::move(current));
      current.clear();
    } else {
      current += name[i];
    }
  }
  if (!current.empty()) parts.push_back(std::move(current));
  return parts;
}

// The disk spellings to try for one component: its UTF-8 form, and the raw
// bytes when they differ (names that are already UTF-8, or not Shift JIS).
std::vector<std::string> Candidates(const std::string& component) {
  std::string utf8;
  if (cp932::ToUtf8(component, utf8, cp932::Mode::kStrict) && utf8 != component) return {utf8, component};
  return {component};
}

std::string Join(const std::string& dir, const std::string& component) {
  if (dir.empty()) return component;
  if (dir.back() == '/') return dir + component;
  return dir + "/" + component;
}

std::string Start(const std::string& baseDir, bool absolute) {
  if (!baseDir.empty()) return baseDir;
  return absolute ? "/" : "";
}

}  // namespace

std::string HostPathOf(const std::string& baseDir, const char* name) {
  bool absolute = false;
  auto parts = SplitName(name, absolute);
  std::string path = Start(baseDir, absolute);
  for (const auto& part : parts) path = Join(path, Candidates(part).front());
  return path;
}

bool ResolveLoosePath(const std::string& baseDir, const char* name, bool forCreate,
                      std::string& hostPath) {
  bool absolute = false;
  auto parts = SplitName(name, absolute);
  if (parts.empty()) return false;
  std::string path = Start(baseDir, absolute);
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (part == "." || part == "..") {
      path = Join(path, part);
      continue;
    }
    auto candidates = Candidates(part);
    std::string found;
    bool matched = false;
    for (const auto& c : candidates) {
      if (MatchInFolder(path, c, found)) {
        matched = true;
        break;
      }
    }
    if (!matched) {
      if (!(forCreate && i + 1 == parts.size())) return false;
      found = candidates.front();
    }
    path = Join(path, found);
  }
  hostPath = std::move(path);
  return true;
}

void ForgetDirectoryListing(const std::string& hostDir) {
  std::lock_guard lock(g_cacheMutex);
  g_cache.erase(hostDir.empty() ? std::string(".") : hostDir);
}

void ClearDirectoryCache() {
  std::lock_guard lock(g_cacheMutex);
  g_cache.clear();
}

unsigned long DirectoryScanCount() {
  std::lock_guard lock(g_cacheMutex);
  return g_scans;
}

}  // namespace tavok
