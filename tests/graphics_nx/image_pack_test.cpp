// Image packs: layout, cell numbering, depths, and damaged packs refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "common/bytes.h"
#include "common/file_util.h"
#include "archive/archive_state.h"
#include "graphics/nx/image_pack.h"
#include "graphics/nx/image_pack_writer.h"
#include "graphics/nx/lzf_cell.h"
#include "nx_test_util.h"
#include "tests/graphics_display/pack_builder.h"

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

// A bitmap file of random pixels: `gap` bytes between the headers (and the
// 8-bit palette) and the bits, `trailing` bytes after them, top-down rows
// when `topDown`.
std::vector<uint8_t> RandomBitmap(int w, int h, int bpp, bool topDown, int gap, int trailing, std::mt19937& rng) {
  const int stride = (w * bpp / 8 + 3) / 4 * 4, palette = bpp == 8 ? 256 : 0;
  ByteWriter f;
  testing::BitmapHeaders(f, w, topDown ? -h : h, bpp, stride, palette, gap);
  for (int i = 0; i < palette; ++i) f.U32(uint32_t(i) * 0x010101u);
  f.Zeros(size_t(gap));
  for (int i = 0; i < stride * h; ++i) f.U8(uint8_t(rng()));
  for (int i = 0; i < trailing; ++i) f.U8(uint8_t(rng()));
  return std::move(f.Data());
}

// Cells decoded straight into the surface's memory (8 and 32 bits in place,
// 24 bits widened there) show every pixel of the file: each surface pixel is
// checked against the file's bytes, on sizes whose rows have padding, both
// row orders, a gap before the bits and bytes after them.
TEST(ImagePack, EveryDepthDecodesToTheFilesPixels) {
  std::mt19937 rng(5);
  for (int bpp : {8, 24, 32})
    for (int w : {1, 2, 3, 5, 17, 64, 803})
      for (int h : {1, 3, 20})
        for (bool topDown : {false, true})
          for (auto [gap, trailing] : {std::pair{0, 0}, std::pair{100, 7}}) {
            const auto bmp = RandomBitmap(w, h, bpp, topDown, gap, trailing, rng);
            int depth = 0;
            auto s = nx::DecodePackCell(nx::BuildImagePack({bmp}), 1, &depth);
            const std::string what = std::to_string(bpp) + " bits " + std::to_string(w) + "x" + std::to_string(h) +
                                     (topDown ? " top-down" : "") + " gap " + std::to_string(gap);
            ASSERT_NE(s, nullptr) << what;
            EXPECT_EQ(depth, bpp) << what;
            ASSERT_EQ(s->GetBitCount(), bpp == 8 ? 8 : 32) << what;
            ASSERT_EQ(s->GetWidth(), w);
            ASSERT_EQ(s->GetHeight(), h);
            const size_t stride = size_t(w * bpp / 8 + 3) / 4 * 4, bitsAt = LoadU32(bmp.data() + 10);
            if (bpp == 8)  // row padding reads as on a created surface, whatever the file had there
              for (int y = 0; y < h; ++y)
                for (size_t x = size_t(w); x < stride; ++x) ASSERT_EQ(s->GetRow(y)[x], 0) << what << " pad " << x;
            for (int y = 0; y < h; ++y)
              for (int x = 0; x < w; ++x) {
                const uint8_t* p = bmp.data() + bitsAt + size_t(topDown ? y : h - 1 - y) * stride + size_t(x * bpp / 8);
                if (bpp == 8) {
                  ASSERT_EQ(test::At8(*s, x, y), p[0]) << what << " at " << x << "," << y;
                  continue;
                }
                const uint32_t expected = bpp == 32 ? LoadU32(p) : 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
                ASSERT_EQ(test::At32(*s, x, y), expected) << what << " at " << x << "," << y;
              }
          }
}

// The first bytes of a block decode alone as they do within the whole, and
// data that refers before its start or breaks off gives nothing.
TEST(ImagePack, LzfPrefixEqualsTheStartOfTheWhole) {
  std::mt19937 rng(9);
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i % 300 < 150 ? rng() % 4 : rng());
  const auto packed = nx::LzfEncode(data.data(), data.size());
  for (size_t want : {size_t(1), size_t(54), size_t(1078), size_t(4999), size_t(5000), size_t(6000)}) {
    std::vector<uint8_t> out(want);
    const size_t got = nx::LzfDecodePrefix(packed.data(), packed.size(), out.data(), want);
    ASSERT_EQ(got, std::min(want, data.size())) << want;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + long(got), data.begin())) << want;
  }
  uint8_t out[16];
  const uint8_t backBeforeStart[] = {0x00, 'a', 0x20, 0x05};  // one literal, then 3 bytes from 7 back
  EXPECT_EQ(nx::LzfDecodePrefix(backBeforeStart, sizeof backBeforeStart, out, 16), 0u);
  const uint8_t shortLiteral[] = {0x05, 'a', 'b'};  // six literals promised, two there
  EXPECT_EQ(nx::LzfDecodePrefix(shortLiteral, sizeof shortLiteral, out, 16), 0u);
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
