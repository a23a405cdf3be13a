#pragma once
// PNG files for tools, frame dumps and golden-image comparisons (libpng).
// Pixels are kept top-down, tightly packed, in the PNG's own channel order.
#include <cstdint>
#include <string>
#include <vector>

namespace tavok::png {

enum class Format { Grey = 1, Rgb = 3, Rgba = 4 };  // value = bytes per pixel

struct Image {
  int width = 0;
  int height = 0;
  Format format = Format::Rgba;
  std::vector<uint8_t> pixels;  // height rows of width * channels bytes, top row first
  int Channels() const { return int(format); }
};

// Reads any PNG and converts it to 8-bit grey, RGB or RGBA (palette and low bit
// depths expanded, 16-bit reduced, grey+alpha widened to RGBA). On failure returns
// false and puts a readable reason into *error.
bool ReadFile(const std::string& path, Image& out, std::string* error = nullptr);
bool ReadMemory(const uint8_t* data, size_t size, Image& out, std::string* error = nullptr);

// Writes the image as an 8-bit PNG of its format (atomically: temp file + rename).
bool WriteFile(const std::string& path, const Image& image, std::string* error = nullptr);
bool WriteMemory(const Image& image, std::vector<uint8_t>& out, std::string* error = nullptr);

// Writes a 32-bit BGRA frame (rows top-down, `pitch` bytes apart, may be negative)
// as an RGB (alpha ignored) or RGBA PNG.
bool WriteBgra(const std::string& path, const uint8_t* topRow, int width, int height, long pitch,
               bool keepAlpha, std::string* error = nullptr);

}  // namespace tavok::png
