/*
 * Rasterises shapes into a row-by-row pixel array and turns the result into PNG images. The
 * ellipse, rounded rectangle and polygon fills each supply a bounding box and an inside test to
 * FillShape, which measures coverage per pixel and hands it to Blend. Gradients overwrite pixels
 * through Set instead. Colours are not premultiplied by alpha.
 */
#include "demo/tools/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavok::demo {

// t is not clamped, so values outside 0..1 extrapolate. Halves round away from zero: 10 to 20 at
// 0.25 is 12.5 and gives 13.
Rgba Mix(Rgba a, Rgba b, double t) {
  auto lerp = [t](int x, int y) { return int(std::lround(x + (y - x) * t)); };
  return {lerp(a.r, b.r), lerp(a.g, b.g), lerp(a.b, b.b), lerp(a.a, b.a)};
}

Canvas::Canvas(int width, int height, Rgba fill)
    : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

// Unlike Set and Blend this has no bounds check; the caller must stay inside the canvas.
Rgba Canvas::Get(int x, int y) const { return pixels_[size_t(y) * width_ + x]; }

void Canvas::Set(int x, int y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * width_ + x] = c;
}

void Canvas::Blend(int x, int y, Rgba c, double coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  Rgba& d = pixels_[size_t(y) * width_ + x];
  const double sa = c.a / 255.0 * std::min(coverage, 1.0);
  const double da = d.a / 255.0;
  // Dividing by the combined alpha keeps the colour unpremultiplied. White at coverage 0.5 over a
  // fully transparent pixel has sa 0.5, da 0 and oa 0.5, so it stays pure white with alpha 128.
  const double oa = sa + da * (1 - sa);
  if (oa <= 0) {
    d = {0, 0, 0, 0};
    return;
  }
  auto channel = [&](int s, int dc) { return int(std::lround((s * sa + dc * da * (1 - sa)) / oa)); };
  d = {channel(c.r, d.r), channel(c.g, d.g), channel(c.b, d.b), int(std::lround(oa * 255))};
}

// The box is inclusive and is clipped to the canvas first. `inside` gets canvas coordinates at
// offsets 0.125, 0.375, 0.625 and 0.875 within the pixel on both axes; 8 hits of 16 give coverage
// 0.5.
void Canvas::FillShape(int left, int top, int right, int bottom, Rgba c,
                       const std::function<bool(double, double)>& inside) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_ - 1);
  bottom = std::min(bottom, height_ - 1);
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) hits += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
      if (hits) Blend(x, y, c, hits / 16.0);
    }
}

void Canvas::FillEllipse(double cx, double cy, double rx, double ry, Rgba c) {
  // int() cuts off the fraction, so the box is widened by a pixel to keep the soft edge from being
  // clipped.
  FillShape(int(cx - rx) - 1, int(cy - ry) - 1, int(cx + rx) + 1, int(cy + ry) + 1, c,
            [=](double x, double y) {
              const double dx = (x - cx) / rx, dy = (y - cy) / ry;
              return dx * dx + dy * dy <= 1;
            });
}

void Canvas::FillRoundRect(double left, double top, double right, double bottom, double radius, Rgba c) {
  FillShape(int(left) - 1, int(top) - 1, int(right) + 1, int(bottom) + 1, c, [=](double x, double y) {
    if (x < left || x > right || y < top || y > bottom) return false;
    // Finds the nearest point of the rectangle shrunk by the radius; only in the corners do both
    // axes differ. With left and top 0 and radius 10, (2, 2) maps to (10, 10), and 128 > 100 puts
    // it outside. The radius must not exceed half of either side, or clamp gets reversed limits.
    const double nx = std::clamp(x, left + radius, right - radius);
    const double ny = std::clamp(y, top + radius, bottom - radius);
    return (x - nx) * (x - nx) + (y - ny) * (y - ny) <= radius * radius;
  });
}

void Canvas::FillPolygon(const std::vector<std::pair<double, double>>& p, Rgba c) {
  double minX = 1e9, minY = 1e9, maxX = -1e9, maxY = -1e9;
  for (auto [x, y] : p) {
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
  }
  FillShape(int(minX) - 1, int(minY) - 1, int(maxX) + 1, int(maxY) + 1, c, [&](double x, double y) {
    bool in = false;  // even-odd crossing test
    // j starts at the last point, which closes the outline. An empty list never enters this loop,
    // since its box is inverted too.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      const auto [xi, yi] = p[i];
      const auto [xj, yj] = p[j];
      // The first test holds only for edges that cross the sample's row, so yj - yi is never zero
      // in the division.
      if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
  });
}

void Canvas::VerticalGradient(int top, int bottom, Rgba from, Rgba to) {
  for (int y = std::max(top, 0); y <= std::min(bottom, height_ - 1); ++y) {
    // The share uses the unclipped top and bottom, so a gradient reaching past the canvas keeps
    // its slope. A single row takes `from`.
    const Rgba c = Mix(from, to, bottom > top ? double(y - top) / (bottom - top) : 0);
    for (int x = 0; x < width_; ++x) Set(x, y, c);
  }
}

png::Image Canvas::ToImage(bool withAlpha) const {
  png::Image image;
  image.width = width_;
  image.height = height_;
  image.format = withAlpha ? png::Format::Rgba : png::Format::Rgb;
  image.pixels.reserve(pixels_.size() * image.Channels());
  for (const Rgba& p : pixels_) {
    // The cast keeps the low eight bits, so channels must already lie in 0..255.
    image.pixels.push_back(uint8_t(p.r));
    image.pixels.push_back(uint8_t(p.g));
    image.pixels.push_back(uint8_t(p.b));
    if (withAlpha) image.pixels.push_back(uint8_t(p.a));
  }
  return image;
}

bool SavePng(const Canvas& canvas, const std::string& path, bool withAlpha) {
  std::string error;
  if (png::WriteFile(path, canvas.ToImage(withAlpha), &error)) return true;
  std::fprintf(stderr, "demo_assets: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

bool SaveGreyPng(const Canvas& canvas, const std::string& path) {
  png::Image image;
  image.width = canvas.Width();
  image.height = canvas.Height();
  image.format = png::Format::Grey;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(uint8_t(canvas.Get(x, y).r));
  std::string error;
  if (png::WriteFile(path, image, &error)) return true;
  std::fprintf(stderr, "demo_assets: %s: %s\n", path.c_str(), error.c_str());
  return false;
}

}  // namespace tavok::demo
