#pragma once
// The ".mpk" archive layout, shared by the engine and the pack tool:
//   0  uint32 indexOffset   4  uint32 entryCount
//   indexOffset: entryCount entries of 40 bytes, every byte XOR kArchiveKey:
//     0 name[32] (zero-terminated, "\bg\title.mgr")  32 uint32 offset  36 uint32 size
//   elsewhere: the packed files' bytes, stored as they are.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "archive/archive_state.h"

namespace tavok {

inline constexpr uint8_t kArchiveKey = 0x5A;
inline constexpr size_t kArchiveHeaderSize = 8;
inline constexpr size_t kArchiveEntrySize = 40;
// The most entries an index may claim: a game holds thousands of files, and a
// count that merely fits a (possibly sparse) file must not make us allocate
// gigabytes for its index.
inline constexpr uint32_t kMaxArchiveEntries = 1u << 20;
inline constexpr size_t kArchiveKeySize = 64;  // lookup keys longer than 63 bytes never match

// Shift JIS: a byte 0x80-0x9F or 0xE0-0xFF starts a two-byte character.
inline bool IsSjisLeadByte(uint8_t b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

// Position of the first backslash that is a character of its own (not the
// second byte of a double-byte character), or npos.
size_t FindFirstBackslash(const char* name);

// Lowers A-Z to a-z byte by byte; every other byte, including the second byte
// of a double-byte character, stays as it is.
std::string LowerArchiveName(const char* name);

// The lookup key of a game name: its part from the first backslash on, lowered.
// False when the name has no backslash or the key would not fit kArchiveKeySize.
bool MakeArchiveKey(const char* name, char (&key)[kArchiveKeySize]);

// XOR every byte with kArchiveKey (scrambling and descrambling are the same).
void ScrambleIndex(uint8_t* bytes, size_t size);

// Checks that the header's index lies inside a file of `fileSize` bytes and
// claims at most kMaxArchiveEntries entries. On failure `why` says what is wrong.
bool CheckIndexBounds(uint32_t indexOffset, uint32_t entryCount, uint64_t fileSize,
                      std::string& why);

// Decodes a scrambled index of entryCount entries (scrambled.size() must be
// entryCount * 40). Names without a terminator are cut to 31 bytes.
std::vector<ArchiveEntry> DecodeIndex(std::span<const uint8_t> scrambled);

// Encodes entries as a scrambled index, in the order given.
std::vector<uint8_t> EncodeIndex(std::span<const ArchiveEntry> entries);

// Compares archive names as zero-terminated strings of unsigned bytes, reading
// at most kArchiveNameSize bytes of the entry name.
int CompareArchiveName(const char* entryName, const char* key);

}  // namespace tavok
