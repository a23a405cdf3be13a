// The golden-picture comparison the picture tests rely on: equal pixels
// match, a changed pixel is reported with its place, and the update switch
// replaces the golden file on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "graphics/nx/png_io.h"
#include "tests/e2e/e2e_harness.h"

namespace tavok::e2e {
namespace {
namespace fs = std::filesystem;

fs::path WritePicture(const fs::path& dir, const std::string& name, int changedPixel) {
  png::Image image;
  image.width = 4;
  image.height = 3;
  image.format = png::Format::Rgb;
  image.pixels.assign(4 * 3 * 3, 0x80);
  if (changedPixel >= 0) image.pixels[size_t(changedPixel) * 3 + 1] = 0x81;
  fs::path path = dir / name;
  EXPECT_TRUE(png::WriteFile(path.string(), image));
  return path;
}

TEST(E2eGoldenCompare, PixelsDecide) {
  fs::path dir = fs::path(TAVOK_BINARY_DIR) / "e2e" / "golden-compare";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::path golden = WritePicture(dir, "golden.png", -1);
  EXPECT_EQ(CompareWithGoldenFile(WritePicture(dir, "same.png", -1), golden), "");

  std::string diff = CompareWithGoldenFile(WritePicture(dir, "changed.png", 6), golden);
  EXPECT_NE(diff.find("1 pixels differ, the first at (2, 1)"), std::string::npos) << diff;
  EXPECT_TRUE(fs::exists(dir / "changed.actual.png"));

  EXPECT_NE(CompareWithGoldenFile(WritePicture(dir, "other.png", -1), dir / "missing.png").find("no golden picture"),
            std::string::npos);

  setenv("TAVOK_UPDATE_GOLDENS", "1", 1);
  EXPECT_EQ(CompareWithGoldenFile(dir / "changed.png", golden), "");
  unsetenv("TAVOK_UPDATE_GOLDENS");
  EXPECT_EQ(CompareWithGoldenFile(dir / "changed.png", golden), "");
  EXPECT_NE(CompareWithGoldenFile(dir / "same.png", golden), "");
}

}  // namespace
}  // namespace tavok::e2e
