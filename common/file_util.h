#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tavok {

// Writes the bytes to a temporary name beside `path` and renames it into place,
// so a crash or a full disk never destroys the previous file. Returns false
// (and logs why) on failure.
bool WriteFileAtomic(const std::string& path, const void* data, size_t size);

// Reads a whole file; false if it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out);

}  // namespace tavok
