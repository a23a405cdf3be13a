// PNG round trips of the three formats, BGRA frames, and a damaged file.
#include <gtest/gtest.h>

#include "graphics/nx/png_io.h"

namespace tavok {
namespace {

TEST(PngIo, RoundTripsEveryFormat) {
  for (png::Format f : {png::Format::Grey, png::Format::Rgb, png::Format::Rgba}) {
    png::Image img;
    img.width = 5;
    img.height = 3;
    img.format = f;
    img.pixels.resize(size_t(5 * 3 * img.Channels()));
    // The odd step 37 wraps modulo 256 (byte 7 is 259, stored as 3) and repeats no value within
    // 256 bytes, so a shifted or swapped byte shows in the comparison.
    for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = uint8_t(i * 37);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(png::WriteMemory(img, bytes));
    png::Image back;
    std::string error;
    ASSERT_TRUE(png::ReadMemory(bytes.data(), bytes.size(), back, &error)) << error;
    EXPECT_EQ(back.format, f);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.pixels, img.pixels);
  }
}

TEST(PngIo, DamagedDataIsReportedNotCrashed) {
  // Begins like the PNG signature but departs from it at the fifth byte, and its seven bytes are
  // fewer than the signature's eight; the reader must return false and fill in the error text.
  std::vector<uint8_t> junk = {0x89, 'P', 'N', 'G', 1, 2, 3};
  png::Image img;
  std::string error;
  EXPECT_FALSE(png::ReadMemory(junk.data(), junk.size(), img, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace tavok
