#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tavok {

// Writes the bytes to a temporary name beside `path` ("<path>.tmp<pid>") and
// renames it into place, so a crash or a full disk never destroys the previous
// file; the folder is synced after the rename so that the new name survives a
// power loss. Temporary files of the same path left by processes that no
// longer run are removed first. Returns false (and logs why) on failure;
// `why` then holds the system's reason ("No space left on device").
bool WriteFileAtomic(const std::string& path, const void* data, size_t size, std::string* why = nullptr);

// Gives `to` the contents of `from` as WriteFileAtomic would, without copying
// data where the folder allows hard links: `from` is linked to a temporary
// name and that is renamed over `to` (both files are only ever replaced
// whole, never written in place, so sharing one file is safe). Elsewhere the
// bytes are read and written. The folder is not synced: the next
// WriteFileAtomic in it does that for both. False with errno ENOENT when
// `from` does not exist; false (logged) on any other failure.
bool CopyFileAtomic(const std::string& from, const std::string& to);

// The most a file read whole may hold unless the caller says otherwise.
inline constexpr size_t kMaxWholeFileBytes = size_t(256) << 20;

// Reads a whole file; false if it cannot be opened or read, or holds more
// than `maxBytes` (checked against its size before reading, and while
// reading for files without one, such as pipes and devices).
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = kMaxWholeFileBytes);

}  // namespace tavok
