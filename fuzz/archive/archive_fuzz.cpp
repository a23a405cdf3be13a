// Random bytes as an archive file: the header and index checks, the index
// descrambling, lookups by halving and by scan, and reads of every entry
// through the file layer. Nothing may crash, hang or allocate beyond the
// file's own size.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/archive_format.h"
#include "archive/archive_set.h"
#include "archive/file_access.h"
#include "common/log.h"

namespace {

using namespace tavok;

int g_messages = 0;
void CountMessage(const char*, const char*) { ++g_messages; }

// The fuzzer runs in a scratch folder of its own, so loose lookups find nothing.
const std::string& ArchivePath() {
  static const std::string path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavok-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::filesystem::current_path(pattern);
    log::ApplyEnvironment();  // TAVOK_LOG=debug shows what each input did
    SetMountPointSource([] { return std::vector<std::string>{}; });
    return pattern + "/fuzz.mpk";
  }();
  return path;
}

void WriteArchive(const uint8_t* data, size_t size) {
  int fd = ::open(ArchivePath().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) std::abort();
  for (size_t done = 0; done < size;) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n <= 0) std::abort();
    done += size_t(n);
  }
  ::close(fd);
}

void ReadThrough(const ArchiveState& set, const std::string& name, uint8_t salt) {
  FileRef file;
  if (!OpenResource(name.c_str(), &set, file, 0, 1)) return;
  uint32_t size = FileSize(file);
  std::vector<uint8_t> buffer(size);
  ReadAt(file, 0, buffer.data(), 0);
  // Reads at odd positions and lengths, some of them past the packed file's end.
  uint8_t small[64];
  ReadAt(file, salt, small, sizeof small);
  if (size > 0) ReadAt(file, size - 1, small, 1 + (salt & 1));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteArchive(data, size);
  ArchiveState set;
  set.missingFiles = {1, &CountMessage};
  if (!OpenArchive(ArchivePath().c_str(), set, "Scenario")) return 0;
  const ArchiveRecord& record = set.records[0];
  size_t entries = record.entries.size();
  for (size_t i = 0; i < entries && i < 64; ++i) {
    const ArchiveEntry& entry = record.entries[i];
    if (FindArchiveEntry(record, entry.name) < 0) std::abort();  // every stored name is found
    ReadThrough(set, std::string("Scenario") + entry.name, uint8_t(i));
    // Case variants and prefixes of stored names go through the key rule.
    std::string upper = std::string("Scenario") + entry.name;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = char(c - 32);
    ReadThrough(set, "Scenario" + upper.substr(8), uint8_t(i));
  }
  // A name made of the input's last bytes.
  size_t tail = size < 40 ? size : 40;
  std::string name = "Scenario\\" + std::string(reinterpret_cast<const char*>(data + size - tail), tail);
  name.resize(std::strlen(name.c_str()));
  ReadThrough(set, name, 0);
  return 0;
}
