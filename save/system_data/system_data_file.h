#pragma once
// system.dat: the SystemData record (630,144 bytes, little-endian) as one
// raw LZF block in the save folder.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "save/system_data.h"

namespace tavok {

inline constexpr size_t kSystemDataSize = 630144;
inline constexpr const char* kSystemDataFileName = "system.dat";

// The record's stored bytes, and back. Every byte of `bytes` is used.
void SerializeSystemData(const SystemData& data, std::span<uint8_t, kSystemDataSize> bytes);
void DeserializeSystemData(std::span<const uint8_t, kSystemDataSize> bytes, SystemData& data);

// Reads folder/system.dat into the record. A file that decodes to fewer bytes
// overwrites only that many leading bytes; a missing, damaged or foreign file
// leaves the record untouched (and says why in the debug log). True when the
// file's bytes were taken.
bool LoadSystemData(SystemData& data, const std::string& hostFolder);

// Writes the whole record to folder/system.dat, replacing it atomically.
bool SaveSystemData(const SystemData& data, const std::string& hostFolder);

}  // namespace tavok
