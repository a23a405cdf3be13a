#pragma once
// A whole game file for reading only, shared by whoever holds it. Where the
// file is a plain file (loose, or stored inside an archive) its bytes are a
// read-only mapping of exactly the size the file had when it was opened, so
// every holder and the page cache share one copy; otherwise (the mapping
// refused, no slot for it) they are read into memory.
//
// A mapped file that shrinks later reads as zeros past its new end (see
// mapping_faults.h): readers check every offset against Bytes().size() as
// they must for any file, and a holder asks Damaged() after reading to
// throw away what came from such zeros.
#include <cstdint>
#include <memory>
#include <span>
#include <sys/types.h>
#include <vector>

#include "archive/archive_state.h"
#include "archive/file_access.h"

namespace tavok {

class ResourceBytes {
 public:
  // Bytes held in memory (a file read whole, or made by the caller).
  explicit ResourceBytes(std::vector<uint8_t> bytes);
  ~ResourceBytes();
  ResourceBytes(const ResourceBytes&) = delete;
  ResourceBytes& operator=(const ResourceBytes&) = delete;

  std::span<const uint8_t> Bytes() const { return {data_, size_}; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool Mapped() const { return slot_ >= 0; }
  // True once part of the mapped file was found gone under the mapping.
  bool Damaged() const;
  // Whether `other` holds the same file as it is now: the same file and
  // place with the same size and change time when both are mapped (a
  // mapping sees the file's current bytes anyway), the same bytes otherwise.
  bool SameAs(const ResourceBytes& other) const;

  struct Origin {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t modifiedNs = 0, changedNs = 0;
    uint64_t offset = 0;  // the entry's place inside an archive
  };
  // Maps `size` bytes at `offset` of the open descriptor `fd` (a regular
  // file at least that long); null when it cannot be mapped.
  static std::unique_ptr<ResourceBytes> Map(int fd, uint64_t offset, uint64_t size, const Origin& origin);

 private:
  ResourceBytes() = default;
  std::vector<uint8_t> copy_;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  void* mapping_ = nullptr;  // page aligned, holding the bytes
  size_t mappedLength_ = 0;
  int slot_ = -1;
  Origin origin_;
};

// Opens `name` through the file layer (loose file first, then the archives;
// reportMissing as for OpenResource) and maps it, or reads it whole when it
// cannot be mapped. Null when it is missing, above `maxBytes` or unreadable
// (with a debug line).
std::shared_ptr<const ResourceBytes> OpenResourceBytes(const char* name, const ArchiveState* archives,
                                                       int reportMissing,
                                                       uint32_t maxBytes = kMaxResourceFileBytes);

}  // namespace tavok
