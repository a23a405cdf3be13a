/*
 * Hands out a file's bytes either as a shared read-only mapping or as a copy in memory, behind one
 * pointer and size, so readers need not know which they hold. OpenResourceBytes finds the file,
 * checks its size, and tries Map first; whenever Map returns null it reads the bytes instead. A
 * slot number of zero or more marks a mapped object and ties it to the fault watching done
 * elsewhere. The object owns whichever storage it has, and its destructor gives a mapping back.
 */
#include "archive/resource_bytes.h"

#include <cstring>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/mapping_faults.h"
#include "common/log.h"

namespace tavok {
namespace {

int64_t Nanoseconds(const struct timespec& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }

}  // namespace

// copy_ is declared before data_ and size_, so it is filled first and the pointer refers to the
// member's own buffer. Reordering the fields would break this.
ResourceBytes::ResourceBytes(std::vector<uint8_t> bytes)
    : copy_(std::move(bytes)), data_(copy_.data()), size_(copy_.size()) {}

ResourceBytes::~ResourceBytes() {
  if (!mapping_) return;
  // Unregister before unmapping: once unmapped, the address range can be given to another mapping
  // while the slot still claims it.
  UnregisterMapping(slot_);
  ::munmap(mapping_, mappedLength_);
}

bool ResourceBytes::Damaged() const { return MappingDamaged(slot_); }

bool ResourceBytes::SameAs(const ResourceBytes& other) const {
  if (Mapped() != other.Mapped() || size_ != other.size_) return false;
  if (!Mapped()) return copy_ == other.copy_;
  const Origin &a = origin_, &b = other.origin_;
  return !Damaged() && !other.Damaged() && a.device == b.device && a.inode == b.inode &&
         a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs && a.offset == b.offset;
}

std::unique_ptr<ResourceBytes> ResourceBytes::Map(int fd, uint64_t offset, uint64_t size, const Origin& origin) {
  if (size == 0) return nullptr;  // nothing to map; an empty copy does as well
  const uint64_t page = uint64_t(::sysconf(_SC_PAGESIZE));
  // mmap accepts only page-aligned offsets. With 4096-byte pages, offset 5000 and size 100 give
  // start 4096 and length 1004, and the data begins 904 bytes into the mapping.
  const uint64_t start = offset / page * page;
  const uint64_t length = offset - start + size;
  void* at = ::mmap(nullptr, size_t(length), PROT_READ, MAP_SHARED, fd, off_t(start));
  if (at == MAP_FAILED) {
    TV_DEBUG("file", "fd %d: cannot map %llu bytes at %llu (%s); reading them instead", fd,
             (unsigned long long)size, (unsigned long long)offset, std::strerror(errno));
    return nullptr;
  }
  // The kernel maps whole pages, so the watched range is rounded up: a length of 1004 becomes
  // 4096.
  const size_t rounded = size_t((length + page - 1) / page * page);
  const int slot = RegisterMapping(at, rounded);
  if (slot < 0) {
    TV_DEBUG("file", "fd %d: no room to watch another mapping; reading the file instead", fd);
    ::munmap(at, size_t(length));
    return nullptr;
  }
  std::unique_ptr<ResourceBytes> bytes(new ResourceBytes());
  bytes->mapping_ = at;
  bytes->mappedLength_ = size_t(length);
  bytes->slot_ = slot;
  bytes->data_ = static_cast<const uint8_t*>(at) + (offset - start);
  bytes->size_ = size_t(size);
  bytes->origin_ = origin;
  return bytes;
}

std::shared_ptr<const ResourceBytes> OpenResourceBytes(const char* name, const ArchiveState* archives,
                                                       int reportMissing, uint32_t maxBytes) {
  FileRef file;
  if (!OpenResource(name, archives, file, 0, reportMissing)) return nullptr;
  const uint32_t size = FileSize(file);
  if (size > maxBytes) {
    TV_DEBUG("file", "%s: %u bytes, more than the %u such a file may have; not read", name, size, maxBytes);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(file.handle, &st) == 0 && S_ISREG(st.st_mode)) {
    // The size fstat gives now bounds the mapping; a loose file's own size
    // and an archive entry's place were checked against it when opened.
    const uint64_t offset = file.inArchive ? file.offset : 0;
    // Touching mapped pages wholly past the end of the file raises SIGBUS, so a range that does
    // not fit is read instead.
    if (offset + size <= uint64_t(st.st_size)) {
      const ResourceBytes::Origin origin{st.st_dev, st.st_ino, Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim),
                                         offset};
      if (auto mapped = ResourceBytes::Map(file.handle, offset, size, origin)) return mapped;
    }
  }
  std::vector<uint8_t> bytes(size);
  if (!ReadAt(file, 0, bytes.data(), 0)) {
    TV_DEBUG("file", "%s: %u bytes cannot be read", name, size);
    return nullptr;
  }
  return std::make_shared<const ResourceBytes>(std::move(bytes));
}

}  // namespace tavok
