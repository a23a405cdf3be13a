// Image packs: layout, cell numbering, depths, and damaged packs refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "common/bytes.h"
#include "common/file_util.h"
#include "archive/archive_state.h"
#include "graphics/nx/image_pack.h"
#include "graphics/nx/image_pack_writer.h"
#include "graphics/nx/lzf_cell.h"
#include "nx_test_util.h"

namespace tavok {
namespace {

std::vector<uint8_t> GreyBitmap(int w, int h, uint8_t base) {
  std::vector<uint8_t> px(size_t(w) * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = uint8_t(base + i);
  return nx::EncodeBitmapFile(w, h, 8, px.data());
}

std::vector<uint8_t> ColourBitmap(int w, int h, int bpp) {
  std::vector<uint8_t> px(size_t(w) * h * (bpp / 8), 0x80);
  return nx::EncodeBitmapFile(w, h, bpp, px.data());
}

TEST(ImagePack, SingleCellStartsAtByteTwo) {
  auto pack = nx::BuildImagePack({GreyBitmap(3, 2, 10)});
  EXPECT_EQ(LoadU16(pack.data()), 1);
  std::vector<uint32_t> offsets;
  ASSERT_TRUE(nx::ReadPackIndex(pack, offsets));
  ASSERT_EQ(offsets, std::vector<uint32_t>{2});
  auto s = nx::LoadImagePackFromMemory(pack, 1);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetBitCount(), 8);
  EXPECT_EQ(s->GetWidth(), 3);
  EXPECT_EQ(s->GetHeight(), 2);
  EXPECT_EQ(test::At8(*s, 0, 0), 10);  // top-left pixel, although rows are stored bottom-up
  EXPECT_EQ(test::At8(*s, 2, 1), 15);
  EXPECT_EQ(nx::LoadImagePackFromMemory(pack, 0), nullptr);
  EXPECT_EQ(nx::LoadImagePackFromMemory(pack, 2), nullptr);
}

TEST(ImagePack, TwoCellsHaveOffsetsAtTwoAndSix) {
  auto pack = nx::BuildImagePack({GreyBitmap(2, 2, 1), ColourBitmap(4, 3, 24)});
  EXPECT_EQ(LoadU16(pack.data()), 2);
  EXPECT_EQ(LoadU32(pack.data() + 2), 10u);
  EXPECT_GT(LoadU32(pack.data() + 6), 10u);
  EXPECT_NE(nx::LoadImagePackFromMemory(pack, 1), nullptr);
  EXPECT_EQ(nx::LoadImagePackFromMemory(pack, 2), nullptr) << "only 8-bit cells give a mask surface";
  EXPECT_EQ(nx::LoadImagePackFromMemory(pack, 0), nullptr);
  EXPECT_EQ(nx::LoadImagePackFromMemory(pack, 3), nullptr);
  int depth = 0;
  auto colour = nx::DecodePackCell(pack, 2, &depth);
  ASSERT_NE(colour, nullptr);
  EXPECT_EQ(depth, 24);
  EXPECT_EQ(colour->GetBitCount(), 32);
  EXPECT_EQ(test::At32(*colour, 3, 2), 0xFF808080u);
}

TEST(ImagePack, LoadImagePackReadsTheNamedFile) {
  const auto dir = std::filesystem::temp_directory_path() / "tavok_nx_pack_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "mask.pak").string();
  auto pack = nx::BuildImagePack({GreyBitmap(5, 5, 0), GreyBitmap(1, 1, 200)});
  ASSERT_TRUE(WriteFileAtomic(path, pack.data(), pack.size()));
  static ArchiveState archives;
  auto s = LoadImagePack(archives, path.c_str(), 2);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(test::At8(*s, 0, 0), 200);
  EXPECT_EQ(LoadImagePack(archives, path.c_str(), 3), nullptr);
  EXPECT_EQ(LoadImagePack(archives, (dir / "missing.pak").string().c_str(), 1), nullptr);
  std::filesystem::remove_all(dir);
}

// Rewrites the single cell of a one-cell pack with `bitmap` packed by LZF,
// claiming `unpacked` bytes.
std::vector<uint8_t> PackWithClaim(const std::vector<uint8_t>& bitmap, uint32_t unpacked) {
  auto packed = nx::LzfEncode(bitmap.data(), bitmap.size());
  ByteWriter w;
  w.U16(1);
  w.U32(unpacked);
  w.U32(uint32_t(packed.size()));
  w.Bytes(packed.data(), packed.size());
  return std::move(w.Data());
}

TEST(ImagePack, DamagedPacksAreRefused) {
  const auto good = GreyBitmap(8, 8, 0);
  EXPECT_NE(nx::LoadImagePackFromMemory(PackWithClaim(good, uint32_t(good.size())), 1), nullptr);
  // LZF output larger than the claimed size: overrun refused.
  EXPECT_EQ(nx::LoadImagePackFromMemory(PackWithClaim(good, uint32_t(good.size()) - 1), 1), nullptr);
  // A claim far beyond what LZF can expand to: refused before allocating.
  EXPECT_EQ(nx::LoadImagePackFromMemory(PackWithClaim(good, 0xFFFFFFF0u), 1), nullptr);
  // Packed size running past the end of the file.
  auto truncated = PackWithClaim(good, uint32_t(good.size()));
  truncated.resize(truncated.size() - 3);
  EXPECT_EQ(nx::LoadImagePackFromMemory(truncated, 1), nullptr);
  // Offset table of 1000 cells in a tiny file; an offset past the end.
  std::vector<uint8_t> table = {0xE8, 0x03, 0, 0};
  EXPECT_EQ(nx::LoadImagePackFromMemory(table, 1), nullptr);
  std::vector<uint8_t> farOffset = {2, 0, 0xFF, 0xFF, 0, 0, 10, 0, 0, 0};
  EXPECT_EQ(nx::LoadImagePackFromMemory(farOffset, 1), nullptr);
  EXPECT_EQ(nx::LoadImagePackFromMemory(std::vector<uint8_t>{}, 1), nullptr);
}

TEST(ImagePack, BitmapHeadersThatDoNotFitAreRefused) {
  struct Patch {
    const char* what;
    size_t offset;
    uint32_t value;
    int bytes;
  };
  const Patch patches[] = {
      {"width above 16384", 18, 16385, 4},    {"height above 16384", 22, 20000, 4},
      {"negative width", 18, 0xFFFFFFFF, 4},  {"zero height", 22, 0, 4},
      {"depth 7", 28, 7, 2},                  {"run-length compression", 30, 1, 4},
      {"bits offset past the end", 10, 1u << 30, 4}, {"header size past the end", 14, 100000, 4},
      {"colour count above 256", 46, 257, 4}, {"pixels claim more rows", 22, 9, 4},
  };
  const auto good = GreyBitmap(8, 8, 0);
  ASSERT_NE(nx::SurfaceFromBitmap(good), nullptr);
  for (const Patch& p : patches) {
    auto bad = good;
    if (p.bytes == 4) StoreU32(bad.data() + p.offset, p.value);
    else StoreU16(bad.data() + p.offset, uint16_t(p.value));
    EXPECT_EQ(nx::SurfaceFromBitmap(bad), nullptr) << p.what;
    EXPECT_EQ(nx::LoadImagePackFromMemory(nx::BuildImagePack({bad}), 1), nullptr) << p.what;
  }
}

}  // namespace
}  // namespace tavok
