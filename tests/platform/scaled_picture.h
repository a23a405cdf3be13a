#pragma once
// Shared by the tests that look at the 800x600 picture scaled into a larger
// window or screen: a test picture that shows any misplaced pixel, the frame
// a headless run of a game presents, and a comparison of a screenshot with
// that frame scaled nearest-neighbour into its letterbox rectangle.
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/nx/png_io.h"
#include "tests/platform/xwd_image.h"

namespace tavok::test {

// Four flat quadrants, a one-pixel magenta frame (the picture's edges must
// land on the rectangle's edges), and in the middle a 256x256 block where red
// is the column and green the row, so a pixel fetched from a wrong place shows.
png::Image TestPicture();

// Writes the test picture as <dir>/Scenario/picture.mgr; "" or what failed.
std::string WriteTestPicture(const std::string& dir);

// A game (title "TavokFullScreen") whose scene shows the test picture on
// layer 1 and then asks for full screen through the setting command, as a
// game's options would; in the light drawing mode unless `smooth`.
std::string BuildFullScreenGame(const std::string& dir, bool smooth);

struct Frame {
  std::vector<uint32_t> rgb;  // 800x600, 0xRRGGBB
  uint32_t At(int x, int y) const { return rgb[size_t(y) * 800 + size_t(x)]; }
};

// The last frame a headless run of the game presented in `frames` frames.
std::string HeadlessFrame(const std::string& game, const std::string& lockDir, Frame& out, int frames = 30);
// One frame dump (800x600 PNG) of --dump-frames.
std::string ReadFrame(const std::string& dump, Frame& out);

struct Rect {
  int x, y, w, h;
};

// The frame pixel that nearest-neighbour scaling puts at offset d of a span of
// `shown` pixels showing `full` ones: the pixel under that pixel's centre.
int SourceOf(int d, int full, int shown);

struct Comparison {
  long pictureMismatches = 0, barMismatches = 0;
  std::string first;  // where the first mismatch is
};

// Compares the part `area` of the screenshot with the frame scaled into
// `picture` (screen coordinates, inside `area`) and black bars around it. Where
// a screen pixel's centre falls exactly between two picture pixels, either
// of them is right. The pixels of `skip` (a pointer drawn into the picture)
// are not compared.
Comparison Compare(const XwdImage& shot, const Frame& frame, const Rect& area, const Rect& picture,
                   const Rect& skip = {0, 0, 0, 0});

// The frame stretched to w x h by SDL's own bilinear scaler, the one SDL's
// software renderer runs for a texture drawn with linear scaling (0xRRGGBB,
// top row first; empty when SDL refuses).
std::vector<uint32_t> SmoothlyScaled(const Frame& frame, int w, int h);

// As Compare, against a picture already scaled to the size of `picture`,
// pixel for pixel.
Comparison CompareScaled(const XwdImage& shot, const std::vector<uint32_t>& scaled, const Rect& area,
                         const Rect& picture, const Rect& skip = {0, 0, 0, 0});

}  // namespace tavok::test
