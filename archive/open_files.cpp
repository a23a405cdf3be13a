/*
 * Tracks open files by device and inode, so two paths to one file share a count; a second map
 * leads from descriptor back to file.
 */
#include "archive/open_files.h"

#include <map>
#include <mutex>
#include <sys/stat.h>
#include <utility>

namespace tavok {
namespace {

using FileId = std::pair<dev_t, ino_t>;

struct Holders {
  int readers = 0;
  bool writer = false;
};

std::mutex g_mutex;
std::map<FileId, Holders> g_files;
std::map<int, FileId> g_descriptors;

}  // namespace

bool ClaimOpenFile(int fd, const struct stat& st, bool forWrite) {
  FileId id{st.st_dev, st.st_ino};
  std::lock_guard lock(g_mutex);
  Holders& h = g_files[id];
  // With two readers, a third makes the count 3, while a writer is refused.
  if (h.writer || (forWrite && h.readers > 0)) {
    if (!h.writer && h.readers == 0) g_files.erase(id);
    return false;
  }
  if (forWrite) h.writer = true; else ++h.readers;
  g_descriptors[fd] = id;
  return true;
}

// Must run before the descriptor is closed: another thread could otherwise reuse the number and
// lose its own claim here.
void ReleaseOpenFile(int fd) {
  std::lock_guard lock(g_mutex);
  auto d = g_descriptors.find(fd);
  if (d == g_descriptors.end()) return;
  auto f = g_files.find(d->second);
  if (f != g_files.end()) {
    if (f->second.writer) f->second.writer = false; else --f->second.readers;
    // Dropping the entry with its last holder keeps a reused inode number from inheriting old
    // counts.
    if (!f->second.writer && f->second.readers <= 0) g_files.erase(f);
  }
  g_descriptors.erase(d);
}

}  // namespace tavok
