// tavok-tool img end to end: PNG pictures into a pack (depth per picture),
// --info, extract back to identical PNG pixels, and errors naming the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "common/file_util.h"
#include "graphics/nx/image_pack.h"
#include "graphics/nx/png_io.h"

namespace tavok {
namespace {

namespace fs = std::filesystem;

// The exit code of one tool run with its stdout and stderr together. status is -1 when the pipe
// could not be opened or the process did not exit normally, so it can't be mistaken for an exit
// code.
struct ToolRun {
  int status;
  std::string output;
};

ToolRun Tool(const std::string& args) {
  // The shell splits args on spaces, so paths must hold neither spaces nor shell characters. 2>&1
  // brings error messages into the captured output.
  const std::string cmd = std::string(TAVOK_BINARY_DIR) + "/bin/tavok-tool img " + args + " 2>&1";
  ToolRun run{0, ""};
  FILE* p = popen(cmd.c_str(), "r");
  // Longer lines arrive in pieces and are joined again by the append. Reading runs to end of file
  // before pclose, so the tool can't stall on a full pipe.
  char buf[512];
  while (p && fgets(buf, sizeof buf, p)) run.output += buf;
  const int raw = p ? pclose(p) : -1;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return run;
}

// alpha matters for Rgba alone. There 0 means varying, not transparent: each alpha byte takes its
// own index (3, 7, 11, ...), while any other value is used for every pixel.
png::Image Picture(png::Format f, int w, int h, uint8_t alpha) {
  png::Image img;
  img.width = w;
  img.height = h;
  img.format = f;
  img.pixels.resize(size_t(w) * h * img.Channels());
  // Bytes run 3, 32, 61, ... and repeat only after 256, so swapped channels or shifted rows change
  // the comparison.
  for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = uint8_t(i * 29 + 3);
  if (f == png::Format::Rgba)
    for (size_t i = 3; i < img.pixels.size(); i += 4) img.pixels[i] = alpha == 0 ? uint8_t(i) : alpha;
  return img;
}

class ToolImg : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("tavok_img_tool_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(ToolImg, BuildsInfoAndExtracts) {
  const png::Image pics[] = {Picture(png::Format::Grey, 7, 3, 0), Picture(png::Format::Rgb, 5, 4, 0),
                             Picture(png::Format::Rgba, 3, 3, 0), Picture(png::Format::Rgba, 2, 5, 255)};
  const char* names[] = {"grey.png", "rgb.png", "alpha.png", "opaque.png"};
  std::string inputs;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(png::WriteFile(Path(names[i]), pics[i]));
    inputs += " " + Path(names[i]);
  }
  ASSERT_EQ(Tool("-o " + Path("out.pak") + inputs).status, 0);
  std::vector<uint8_t> pack;
  ASSERT_TRUE(ReadWholeFile(Path("out.pak"), pack));
  // The RGBA picture whose alpha is 255 throughout is expected at 24 bits, like plain RGB.
  const int expectedDepth[] = {8, 24, 32, 24};
  // Cells count from 1 in the order of the inputs, hence the cell - 1 below.
  for (uint32_t cell = 1; cell <= 4; ++cell) {
    int depth = 0;
    auto s = nx::DecodePackCell(pack, cell, &depth);
    ASSERT_NE(s, nullptr) << cell;
    EXPECT_EQ(depth, expectedDepth[cell - 1]) << cell;
    EXPECT_EQ(s->GetWidth(), pics[cell - 1].width);
  }
  const ToolRun info = Tool("--info " + Path("out.pak"));
  EXPECT_EQ(info.status, 0);
  EXPECT_NE(info.output.find("cell 3: 3x3, 32-bit"), std::string::npos) << info.output;
  ASSERT_EQ(Tool("extract " + Path("out.pak") + " " + Path("cells")).status, 0);
  const char* extracted[] = {"cells/001.png", "cells/002.png", "cells/003.png", "cells/004.png"};
  for (int i = 0; i < 4; ++i) {
    png::Image back;
    ASSERT_TRUE(png::ReadFile(Path(extracted[i]), back)) << extracted[i];
    png::Image want = pics[i];
    if (i == 3) {  // opaque RGBA came back as RGB
      png::Image rgb = want;
      rgb.format = png::Format::Rgb;
      rgb.pixels.clear();
      // The end pointer is exclusive, so bytes p to p + 2 are kept and alpha is dropped: 40 bytes
      // become 30.
      for (size_t p = 0; p < want.pixels.size(); p += 4) rgb.pixels.insert(rgb.pixels.end(), &want.pixels[p], &want.pixels[p + 3]);
      want = rgb;
    }
    EXPECT_EQ(back.format, want.format) << i;
    EXPECT_EQ(back.pixels, want.pixels) << i;
  }
}

TEST_F(ToolImg, ErrorsNameTheFile) {
  ASSERT_TRUE(WriteFileAtomic(Path("junk.png"), "not a picture", 13));
  ToolRun r = Tool("-o " + Path("x.pak") + " " + Path("junk.png"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("junk.png"), std::string::npos) << r.output;
  r = Tool("-o " + Path("x.pak") + " " + Path("absent.bmp"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("absent.bmp: cannot read"), std::string::npos) << r.output;
  // Checked after both failed builds: neither may leave a pack behind.
  EXPECT_FALSE(fs::exists(Path("x.pak")));
  // The length is explicit because the data contains a zero byte.
  ASSERT_TRUE(WriteFileAtomic(Path("short.pak"), "\x05\x00\x01", 3));
  r = Tool("--info " + Path("short.pak"));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("short.pak"), std::string::npos) << r.output;
  EXPECT_EQ(Tool("").status, 2);
}

}  // namespace
}  // namespace tavok
