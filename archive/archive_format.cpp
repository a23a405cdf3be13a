/*
 * Turns names into lookup keys and index blocks into entries, and back. MakeArchiveKey cuts a name
 * at its first backslash and lowers it, and CompareArchiveName matches such a key against a
 * decoded entry. DecodeIndex and EncodeIndex mirror each other around ScrambleIndex, so a change
 * to the entry layout must be made in both. CheckIndexBounds judges the header's numbers alone, so
 * it can run before the index is allocated or read.
 */
#include "archive/archive_format.h"

#include <cstring>

#include "common/bytes.h"

namespace tavok {

size_t FindFirstBackslash(const char* name) {
  for (size_t i = 0; name[i]; ++i) {
    auto b = uint8_t(name[i]);
    if (b == '\\') return i;
    // The test of name[i + 1] keeps a lead byte at the very end from carrying the loop past the
    // terminator.
    if (IsSjisLeadByte(b) && name[i + 1]) ++i;  // the second byte may be 0x5C
  }
  return std::string::npos;
}

std::string LowerArchiveName(const char* name) {
  std::string out(name);
  for (size_t i = 0; i < out.size(); ++i) {
    auto b = uint8_t(out[i]);
    if (IsSjisLeadByte(b)) {
      ++i;  // keep the second byte as it is, even when it looks like A-Z
    } else if (b >= 'A' && b <= 'Z') {
      out[i] = char(b + ('a' - 'A'));
    }
  }
  return out;
}

bool MakeArchiveKey(const char* name, char (&key)[kArchiveKeySize]) {
  size_t slash = FindFirstBackslash(name);
  if (slash == std::string::npos) return false;
  // "Scenario\BG\Title.MGR" gives the key "\bg\title.mgr": the folder is dropped, the backslash
  // stays.
  std::string lowered = LowerArchiveName(name + slash);
  if (lowered.size() >= kArchiveKeySize) return false;
  std::memcpy(key, lowered.c_str(), lowered.size() + 1);
  return true;
}

void ScrambleIndex(uint8_t* bytes, size_t size) {
  for (size_t i = 0; i < size; ++i) bytes[i] ^= kArchiveKey;
}

bool CheckIndexBounds(uint32_t indexOffset, uint32_t entryCount, uint64_t fileSize,
                      std::string& why) {
  uint64_t indexBytes = uint64_t(entryCount) * kArchiveEntrySize;
  if (indexOffset < kArchiveHeaderSize && entryCount > 0) {
    why = "index overlaps the header";
    return false;
  }
  if (entryCount > kMaxArchiveEntries) {
    why = "index of " + std::to_string(entryCount) + " entries, more than the " + std::to_string(kMaxArchiveEntries) +
          " an archive may hold";
    return false;
  }
  // The first test keeps the subtraction from wrapping below zero. In a file of 100 bytes, one
  // entry at offset 60 just fits (40 <= 40); at offset 61 it does not.
  if (uint64_t(indexOffset) > fileSize || indexBytes > fileSize - indexOffset) {
    why = "index of " + std::to_string(entryCount) + " entries at offset " +
          std::to_string(indexOffset) + " does not fit in " + std::to_string(fileSize) + " bytes";
    return false;
  }
  return true;
}

std::vector<ArchiveEntry> DecodeIndex(std::span<const uint8_t> scrambled) {
  size_t count = scrambled.size() / kArchiveEntrySize;
  std::vector<ArchiveEntry> entries(count);
  uint8_t raw[kArchiveEntrySize];
  for (size_t i = 0; i < count; ++i) {
    std::memcpy(raw, scrambled.data() + i * kArchiveEntrySize, kArchiveEntrySize);
    ScrambleIndex(raw, kArchiveEntrySize);
    std::memcpy(entries[i].name, raw, kArchiveNameSize);
    entries[i].name[kArchiveNameSize - 1] = 0;
    entries[i].offset = LoadU32(raw + 32);
    entries[i].size = LoadU32(raw + 36);
  }
  return entries;
}

std::vector<uint8_t> EncodeIndex(std::span<const ArchiveEntry> entries) {
  std::vector<uint8_t> out(entries.size() * kArchiveEntrySize, 0);
  for (size_t i = 0; i < entries.size(); ++i) {
    uint8_t* raw = out.data() + i * kArchiveEntrySize;
    std::memcpy(raw, entries[i].name, kArchiveNameSize);
    raw[kArchiveNameSize - 1] = 0;
    StoreU32(raw + 32, entries[i].offset);
    StoreU32(raw + 36, entries[i].size);
  }
  ScrambleIndex(out.data(), out.size());
  return out;
}

// The key is read no further than its own zero: a zero there either differs from the entry's byte
// or ends both names.
int CompareArchiveName(const char* entryName, const char* key) {
  for (size_t i = 0; i < kArchiveNameSize; ++i) {
    auto a = uint8_t(entryName[i]);
    auto b = uint8_t(key[i]);
    if (a != b) return a < b ? -1 : 1;
    if (a == 0) return 0;
  }
  // The entry's field ended without a terminator: it is cut there.
  return key[kArchiveNameSize] == 0 ? 0 : -1;
}

}  // namespace tavok
