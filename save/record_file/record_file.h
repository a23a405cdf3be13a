#pragma once
// Fixed-size records stored as one raw LZF block (no header, no checksum):
// save files and system.dat. Writes replace the file atomically; reads check
// the file's size before anything is allocated and decompress into a scratch
// buffer, so a damaged file never touches the caller's record.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace tavok {

// Compresses the record (the output may not exceed the record's own size)
// and writes it to `path` through a temporary file, flushed and renamed, and
// the folder synced. False (logged) when nothing was replaced. `packed`,
// when given, receives the bytes written.
bool WriteRecordFile(const std::string& path, std::span<const uint8_t> record, std::vector<uint8_t>* packed = nullptr);

// True when the file holds exactly `bytes` (the read-back after a write).
bool FileHolds(const std::string& path, const std::vector<uint8_t>& bytes);

enum class RecordRead {
  kMissing,   // no such file (not logged: slot tests rely on it)
  kRefused,   // unreadable, too large, empty or not LZF (logged)
  kShort,     // LZF decoded to fewer bytes than the record (out holds them)
  kComplete,  // out holds exactly recordSize bytes
};

// Reads and decompresses `path` into `out` (resized to the bytes produced).
RecordRead ReadRecordFile(const std::string& path, size_t recordSize, std::vector<uint8_t>& out);

// The largest file a raw LZF block of `recordSize` bytes can be: every byte a
// literal, one control byte per 32 of them.
inline size_t MaxPackedSize(size_t recordSize) { return recordSize + recordSize / 32 + 1; }

// Joins a host folder and a file name.
std::string JoinPath(const std::string& folder, const std::string& name);

}  // namespace tavok
