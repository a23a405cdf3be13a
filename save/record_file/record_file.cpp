/*
 * Packs a record into one LZF block on disk and unpacks it again. Writing compresses in memory
 * first and touches the file only once that has worked. Reading goes through open, size test,
 * complete read and decompression, and tells the caller by its result whether the file was
 * missing, refused, short or complete. As the format carries no checksum, LZF damage shows only
 * where decoding fails or the length is wrong.
 */
#include "save/record_file/record_file.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <lzf.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file_util.h"
#include "common/log.h"

namespace tavok {

// An empty folder gives the bare name, not a path starting at the root.
std::string JoinPath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

bool WriteRecordFile(const std::string& path, std::span<const uint8_t> record, std::vector<uint8_t>* packedOut) {
  // The LZF functions take lengths as unsigned int, so a larger size would be cut off in the casts
  // below.
  if (record.empty() || record.size() > UINT_MAX) return false;
  std::vector<uint8_t> local;
  std::vector<uint8_t>& packed = packedOut ? *packedOut : local;
  packed.assign(record.size(), 0);
  // The output buffer is as large as the record, and a result of 0 means that the packed data did
  // not fit.
  const unsigned got = lzf_compress(record.data(), unsigned(record.size()), packed.data(), unsigned(packed.size()));
  if (got == 0) {
    // An empty file would lose the previous one; keep that instead.
    TV_WARN("save", "%s: the record does not compress into %zu bytes; the file is kept as it was", path.c_str(),
            record.size());
    return false;
  }
  packed.resize(got);
  return WriteFileAtomic(path, packed.data(), got);  // it also syncs the folder
}

bool FileHolds(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::vector<uint8_t> stored;
  return ReadWholeFile(path, stored) && stored == bytes;
}

RecordRead ReadRecordFile(const std::string& path, size_t recordSize, std::vector<uint8_t>& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR, where part of the path is not a folder, also counts as missing.
    if (errno == ENOENT || errno == ENOTDIR) return RecordRead::kMissing;
    TV_DEBUG("save", "%s: cannot open: %s", path.c_str(), std::strerror(errno));
    return RecordRead::kRefused;
  }
  struct stat st {};
  // Asked of the open descriptor, so type and size belong to the very file that is read below.
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    TV_DEBUG("save", "%s: not a regular file", path.c_str());
    ::close(fd);
    return RecordRead::kRefused;
  }
  const uint64_t size = uint64_t(st.st_size);
  // For a record of 685304 bytes the limit is 685304 + 21415 + 1 = 706720.
  if (size == 0 || size > MaxPackedSize(recordSize)) {
    TV_DEBUG("save", "%s: %llu bytes cannot hold a record of %zu bytes", path.c_str(), (unsigned long long)size,
              recordSize);
    ::close(fd);
    return RecordRead::kRefused;
  }
  std::vector<uint8_t> packed(static_cast<size_t>(size));
  size_t done = 0;
  while (done < packed.size()) {
    // One call may return fewer bytes than asked, so reading continues at the offset reached. An
    // interrupted call is repeated; an error or early end leaves done too small, and the file is
    // refused below.
    ssize_t n = ::pread(fd, packed.data() + done, packed.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += size_t(n);
  }
  ::close(fd);
  if (done != packed.size()) {
    TV_DEBUG("save", "%s: read %zu of %zu bytes", path.c_str(), done, packed.size());
    return RecordRead::kRefused;
  }
  out.assign(recordSize, 0);
  // Zero means failure, with E2BIG in errno when the data would unpack to more than recordSize
  // bytes.
  const unsigned got = lzf_decompress(packed.data(), unsigned(packed.size()), out.data(), unsigned(recordSize));
  if (got == 0) {
    TV_DEBUG("save", "%s: damaged LZF data (%s)", path.c_str(), errno == E2BIG ? "longer than the record" : "bad reference or cut off");
    out.clear();
    return RecordRead::kRefused;
  }
  // Trimmed to the bytes produced, so a caller given kShort can tell from the size how much is
  // there.
  out.resize(got);
  if (got < recordSize) {
    TV_DEBUG("save", "%s: holds %u of the record's %zu bytes", path.c_str(), got, recordSize);
    return RecordRead::kShort;
  }
  return RecordRead::kComplete;
}

}  // namespace tavok
