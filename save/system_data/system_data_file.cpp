/*
 * Converts the settings record to and from its fixed byte layout, and loads or saves those bytes
 * as a record file. The template Fields holds the one list of offsets; run with a Writer it stores
 * the record, run with a Reader it fills it, so both directions share the same layout. Loading
 * lays the decoded bytes over a serialised copy of the current record before reading it back,
 * while saving serialises the whole record first.
 */
#include "save/system_data/system_data_file.h"

#include <cstring>

#include "common/bytes.h"
#include "common/log.h"
#include "save/record_file/record_file.h"

namespace tavok {
namespace {

struct Writer {
  uint8_t* out;
  void I32(size_t off, const int32_t& v) { StoreU32(out + off, uint32_t(v)); }
  template <size_t N>
  void I32s(size_t off, const std::array<int32_t, N>& v) {
    for (size_t i = 0; i < N; ++i) StoreU32(out + off + 4 * i, uint32_t(v[i]));
  }
  // N counts elements but is used as a byte count, so this fits only arrays of one-byte elements;
  // wider ones go through I32s.
  template <class T, size_t N>
  void Raw(size_t off, const std::array<T, N>& v) { std::memcpy(out + off, v.data(), N); }
};

struct Reader {
  const uint8_t* in;
  void I32(size_t off, int32_t& v) { v = LoadI32(in + off); }
  template <size_t N>
  void I32s(size_t off, std::array<int32_t, N>& v) {
    for (size_t i = 0; i < N; ++i) v[i] = LoadI32(in + off + 4 * i);
  }
  template <class T, size_t N>
  void Raw(size_t off, std::array<T, N>& v) { std::memcpy(v.data(), in + off, N); }
};

// The stored layout, field by field, for both directions.
template <class IO, class Data>
void Fields(IO& io, Data& d) {
  io.I32(0x000, d.textSpeed);
  io.I32(0x004, d.autoCharSpeed);
  io.I32(0x008, d.autoLineSpeed);
  io.I32(0x00C, d.skipReadOnly);
  io.I32(0x010, d.skipAfterChoice);
  io.I32(0x014, d.holdClickSkip);
  io.Raw(0x018, d.fontFace);
  io.I32(0x098, d.changeReadTextColour);
  io.I32(0x09C, d.soundEnabled);
  io.I32(0x0A0, d.voiceEnabled);
  io.I32(0x0A4, d.effectEnabled);
  io.I32(0x0A8, d.musicEnabled);
  io.I32s(0x0AC, d.characterVoiceEnabled);
  io.I32(0x1AC, d.masterVolume);
  io.I32(0x1B0, d.voiceVolume);
  io.I32(0x1B4, d.effectVolume);
  io.I32(0x1B8, d.musicVolume);
  io.I32s(0x1BC, d.characterVoiceVolume);
  io.I32(0x2BC, d.fullScreen);
  io.I32(0x2C0, d.screenEffect);
  io.I32(0x2C4, d.windowTransparency);
  io.I32(0x2C8, d.runWhenInactive);
  io.I32(0x2CC, d.rightClickFunction);
  io.I32(0x2D0, d.middleClickFunction);
  io.I32(0x2D4, d.backlogInWindow);
  // Variable n is stored at 0x2D8 + 4 * (n - 1); the 1100 values take 0x1130 bytes and end at
  // 0x1408, where the read flags begin.
  io.I32s(0x2D8, d.globalVars);
  io.Raw(0x1408, d.readFlags);
  io.I32(0x99D70, d.lastSavePage);
  io.I32(0x99D74, d.lastSaveSlot);
  io.I32(0x99D78, d.voiceCutOnClick);
  // The last field ends at 0x99D80, which is 630144, so the list fills the buffer without a gap. A
  // new field needs a new kSystemDataSize too.
  io.I32(0x99D7C, d.dropShadow);
}

}  // namespace

void SerializeSystemData(const SystemData& data, std::span<uint8_t, kSystemDataSize> bytes) {
  Writer w{bytes.data()};
  Fields(w, data);
}

void DeserializeSystemData(std::span<const uint8_t, kSystemDataSize> bytes, SystemData& data) {
  Reader r{bytes.data()};
  Fields(r, data);
  data.fontFace.back() = 0;  // the face always ends inside its field
}

bool LoadSystemData(SystemData& data, const std::string& hostFolder) {
  const std::string path = JoinPath(hostFolder, kSystemDataFileName);
  std::vector<uint8_t> decoded;
  const RecordRead how = ReadRecordFile(path, kSystemDataSize, decoded);
  // Both failure cases return before the record is touched, so the caller keeps whatever it held.
  if (how == RecordRead::kMissing) {
    TV_DEBUG("save", "%s: none yet; first-start settings", path.c_str());
    return false;
  }
  if (how == RecordRead::kRefused) {
    TV_WARN("save", "%s: damaged, settings and read flags start from the defaults", path.c_str());
    return false;
  }
  // A shorter record replaces only its leading bytes: the tail keeps what the
  // record holds now.
  std::vector<uint8_t> bytes(kSystemDataSize);
  std::span<uint8_t, kSystemDataSize> all(bytes.data(), kSystemDataSize);
  SerializeSystemData(data, all);
  // A file that decodes to 728 bytes (0x2D8) replaces the settings before globalVars and keeps the
  // variables, read flags and later fields. The copy needs decoded to be no longer than
  // kSystemDataSize.
  std::memcpy(bytes.data(), decoded.data(), decoded.size());
  DeserializeSystemData(all, data);
  TV_INFO("save", "read %s (%zu bytes)", path.c_str(), decoded.size());
  return true;
}

bool SaveSystemData(const SystemData& data, const std::string& hostFolder) {
  const std::string path = JoinPath(hostFolder, kSystemDataFileName);
  std::vector<uint8_t> bytes(kSystemDataSize);
  SerializeSystemData(data, std::span<uint8_t, kSystemDataSize>(bytes.data(), kSystemDataSize));
  if (!WriteRecordFile(path, bytes)) {
    TV_WARN("save", "cannot write %s; this run's settings and read flags are lost", path.c_str());
    return false;
  }
  TV_INFO("save", "wrote %s", path.c_str());
  return true;
}

}  // namespace tavok
