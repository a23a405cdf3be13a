#pragma once
// A game for the tests of the scaled picture in a real window: the test
// picture with four hooked tiles, and a session around it that compares
// screenshots with the game's headless frame and clicks on the tiles.
#include <cstdint>
#include <string>

#include "tests/app/tavok_process.h"
#include "tests/e2e/window_session.h"
#include "tests/platform/scaled_picture.h"

namespace tavok::e2e {

// Four hooked tiles, 40x40 each, meeting at picture point (340, 240): A at
// 300,200, B right of it, C below it, D below B. A click on a tile adds one
// to g11 (A) ... g14 (D). The tiles overlap their neighbours' hook rectangles
// by the edge row and column the engine counts in; the higher layer (B over
// A, C and D over both) takes those, so every tile reacts exactly where it
// is drawn.
struct Tile {
  char name;
  int layer, x, y;
  uint32_t rgb;
};
inline constexpr Tile kTiles[] = {{'A', 20, 300, 200, 0xF0F0F0},
                                  {'B', 21, 340, 200, 0x202020},
                                  {'C', 22, 300, 240, 0x00FFFF},
                                  {'D', 23, 340, 240, 0xFF8000}};

// The title "TavokScaledWindow": the test picture and the tiles, in the light
// drawing mode (nearest neighbour) unless `smooth`; with `fullScreen` the
// game asks for full screen as its options would.
std::string BuildScalingGame(const std::string& dir, bool smooth, bool fullScreen = false);

// The scaling game in a WindowSession.
class ScaledWindow {
 public:
  ScaledWindow(bool smooth, std::string screen, bool fullScreen = false)
      : smooth_(smooth), fullScreen_(fullScreen), session_("window_scaling", std::move(screen)) {}

  // Builds the game, takes its headless frame and starts the session (set
  // it up through session() first).
  void Start();
  // The X window by its title (X11 only); its geometry then follows.
  void FindWindow();
  // The window's place and the bar's height; the picture area lies below it.
  void ReadGeometry(int pictureAreaH);
  void SetGeometry(const Geometry& g, int bar) { geometry_ = g, bar_ = bar; }
  Geometry geometry() const { return geometry_; }
  int bar() const { return bar_; }

  // Resizes the window so that the area below the bar is w x h.
  void Resize(int w, int h);
  // Screenshots until the w x h area below the bar shows the frame in
  // `picture` (relative to that area) or 15 s passed; the last comparison.
  // Scaled nearest neighbour in the light drawing mode, by SDL's bilinear
  // scaler in the normal one. `skip` (screen coordinates) is left out.
  test::Comparison WaitForPicture(int w, int h, const test::Rect& picture, test::XwdImage& shot,
                                  const test::Rect& skip = {0, 0, 0, 0});
  // Clicks the window pixel that shows picture pixel (px, py), the first or
  // the last of those that show it, and expects tile `want` to count it.
  void ExpectClick(const test::Rect& picture, int px, int py, bool last, char want);
  // The four picture pixels where the tiles meet, each at the window pixel
  // farthest into its neighbour, and the first pixel of tile A.
  void ExpectClicksLand(const test::Rect& picture);

  WindowSession& session() { return session_; }
  unsigned long window() const { return window_; }

 private:
  bool smooth_, fullScreen_;
  test::TempDir game_, lockDir_;
  test::Frame frame_;
  WindowSession session_;
  unsigned long window_ = 0;
  Geometry geometry_;
  int bar_ = 0;
};

}  // namespace tavok::e2e
