// The golden-picture comparison the picture tests rely on: equal pixels
// match, a changed pixel is reported with its place, and the update switch
// replaces committed goldens on purpose but never a picture of a run.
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

  // The update switch: a frame compared with another frame of a run is no
  // golden, so it is compared with and stays as it was.
  setenv("TAVOK_UPDATE_GOLDENS", "1", 1);
  EXPECT_NE(CompareWithGoldenFile(dir / "changed.png", golden), "");
  EXPECT_NE(ComparePictures(dir / "changed.png", golden), "");
  EXPECT_NE(CompareWithGoldenFile(dir / "other.png", dir / "missing.png"), "");
  EXPECT_FALSE(fs::exists(dir / "missing.png"));
  unsetenv("TAVOK_UPDATE_GOLDENS");
  EXPECT_EQ(CompareWithGoldenFile(dir / "same.png", golden), "") << "the frame compared with was replaced";
  EXPECT_NE(ComparePictures(dir / "same.png", dir / "missing.png").find("no picture"), std::string::npos);
}

// Only files below tests/e2e/golden of the source tree are goldens the
// update switch replaces.
TEST(E2eGoldenCompare, OnlyCommittedGoldensAreUpdated) {
  const fs::path goldens = fs::path(TAVOK_SOURCE_DIR) / "tests" / "e2e" / "golden";
  const std::pair<fs::path, bool> cases[] = {
      {goldens / "save_story" / "frame.png", true},
      {goldens / "new_test" / "first.png", true},  // one that is not there yet
      {goldens / "save_story" / ".." / ".." / "fixtures" / "x.png", false},
      {goldens, false},
      {fs::path(TAVOK_SOURCE_DIR) / "tests" / "e2e" / "golden-other" / "x.png", false},
      {fs::path(TAVOK_BINARY_DIR) / "e2e" / "save_story-Run" / "frames" / "000042.png", false},
  };
  for (const auto& [path, golden] : cases) EXPECT_EQ(IsCommittedGolden(path), golden) << path;
}

}  // namespace
}  // namespace tavok::e2e
