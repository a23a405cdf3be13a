#pragma once
// State of the save subsystem: the record used to build and read back saves,
// the thumbnail captured for the next save, and the slot screens' one-shot.
#include <array>
#include <cstdint>
#include <vector>

namespace tavok {

inline constexpr size_t kSaveRecordSize = 685304;
inline constexpr size_t kThumbnailHeaderSize = 44;
inline constexpr int kThumbnailWidth = 80;
inline constexpr int kThumbnailHeight = 60;
inline constexpr size_t kThumbnailPixelsSize = size_t(kThumbnailWidth) * kThumbnailHeight * 3;
inline constexpr int kQuickSaveNumber = 100;
inline constexpr int kOldestAutoSaveNumber = 110;

struct SaveState {
  std::vector<uint8_t> saveImage = std::vector<uint8_t>(kSaveRecordSize, 0);  // the record last built or read
  // A bitmap info header: 40 bytes, 80x60, 1 plane, 24 bits; 4 zero bytes after.
  std::array<uint8_t, kThumbnailHeaderSize> thumbnailHeader{40, 0, 0, 0, 80, 0, 0, 0, 60, 0, 0, 0, 1, 0, 24};
  std::array<uint8_t, kThumbnailPixelsSize> thumbnailPixels{};  // BGR, bottom row first
  int32_t slotListDrawn = 0;
  int32_t applying = 0;       // a load is restoring the story  // modes 5 and 6 draw the list once after their script's turn
  // Injected clock for the save time (tests); null: the system's time.
  int64_t (*now)() = nullptr;
};

}  // namespace tavok
