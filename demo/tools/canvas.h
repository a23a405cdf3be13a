#pragma once
// A small RGBA canvas for the demo's picture generator: soft-edged shapes
// (4x4 supersampled coverage) blended "over" what is already there.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/nx/png_io.h"

namespace tavok::demo {

struct Rgba {
  int r = 0, g = 0, b = 0, a = 255;
};

Rgba Mix(Rgba a, Rgba b, double t);  // a at t = 0, b at t = 1

class Canvas {
 public:
  Canvas(int width, int height, Rgba fill = {0, 0, 0, 0});

  int Width() const { return width_; }
  int Height() const { return height_; }
  Rgba Get(int x, int y) const;
  void Set(int x, int y, Rgba c);
  // Blends c over (x, y) with its alpha scaled by coverage 0..1.
  void Blend(int x, int y, Rgba c, double coverage);

  // Fills every pixel p inside the box whose `inside(px, py)` holds for the
  // sample points, coverage = the share of 16 samples inside.
  void FillShape(int left, int top, int right, int bottom, Rgba c,
                 const std::function<bool(double, double)>& inside);
  void FillEllipse(double cx, double cy, double rx, double ry, Rgba c);
  void FillRoundRect(double left, double top, double right, double bottom, double radius, Rgba c);
  void FillPolygon(const std::vector<std::pair<double, double>>& points, Rgba c);
  void VerticalGradient(int top, int bottom, Rgba from, Rgba to);

  png::Image ToImage(bool withAlpha) const;

 private:
  int width_, height_;
  std::vector<Rgba> pixels_;
};

// Writes the canvas as an RGBA (withAlpha) or RGB PNG; false with a message on stderr.
bool SavePng(const Canvas& canvas, const std::string& path, bool withAlpha);
// An 8-bit grey PNG from the red channel of the canvas.
bool SaveGreyPng(const Canvas& canvas, const std::string& path);

}  // namespace tavok::demo
