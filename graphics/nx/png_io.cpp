// PNG reading and writing through libpng's simplified API, which handles every
// colour type, bit depth and gamma chunk for us.
#include "graphics/nx/png_io.h"

#include <png.h>

#include <cstring>

#include "common/file_util.h"
#include "common/log.h"

namespace tavok::png {
namespace {

void SetError(std::string* error, std::string text) {
  if (error) *error = std::move(text);
}

uint32_t PngFormatFor(Format f) {
  switch (f) {
    case Format::Grey: return PNG_FORMAT_GRAY;
    case Format::Rgb: return PNG_FORMAT_RGB;
    case Format::Rgba: return PNG_FORMAT_RGBA;
  }
  return PNG_FORMAT_RGBA;
}

}  // namespace

bool ReadMemory(const uint8_t* data, size_t size, Image& out, std::string* error) {
  png_image image;
  // libpng requires a zeroed struct with the version set before the first call.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    SetError(error, std::string("not a readable PNG: ") + image.message);
    return false;
  }
  // Keep grey pictures grey, keep alpha when the file has any, else RGB.
  Format format;
  // Alpha is tested first, so grey with alpha becomes RGBA; a palette without alpha becomes RGB,
  // even if its colours are all grey.
  if (image.format & PNG_FORMAT_FLAG_ALPHA) format = Format::Rgba;
  else if (!(image.format & PNG_FORMAT_FLAG_COLOR) && !(image.format & PNG_FORMAT_FLAG_COLORMAP)) format = Format::Grey;
  else format = Format::Rgb;
  // Checked before a buffer is sized from the file's dimensions. The finishing read, which would
  // release libpng's state, is not reached on this path, so the state is freed by hand.
  if (image.width == 0 || image.height == 0 || image.width > 65536 || image.height > 65536) {
    png_image_free(&image);
    SetError(error, "picture size " + std::to_string(image.width) + "x" + std::to_string(image.height) +
                        " is not supported");
    return false;
  }
  // Setting the format asks libpng to convert to it, and PNG_IMAGE_SIZE depends on it, so it must
  // precede the allocation.
  image.format = PngFormatFor(format);
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    SetError(error, std::string("damaged PNG: ") + image.message);
    png_image_free(&image);
    return false;
  }
  // The caller's image is touched only once decoding has succeeded, so a failure leaves it as it
  // was.
  out.width = int(image.width);
  out.height = int(image.height);
  out.format = format;
  out.pixels = std::move(pixels);
  return true;
}

bool ReadFile(const std::string& path, Image& out, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    SetError(error, "cannot read the file");
    return false;
  }
  return ReadMemory(bytes.data(), bytes.size(), out, error);
}

bool WriteMemory(const Image& img, std::vector<uint8_t>& out, std::string* error) {
  // libpng gets a bare pointer without a length, so a short buffer must be refused here or it
  // would be read past its end.
  if (img.width <= 0 || img.height <= 0 ||
      img.pixels.size() < size_t(img.width) * img.height * img.Channels()) {
    SetError(error, "image has no pixels or too few bytes");
    return false;
  }
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = uint32_t(img.width);
  image.height = uint32_t(img.height);
  image.format = PngFormatFor(img.format);
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed; the second call then encodes into a
  // buffer of that size.
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, img.pixels.data(), 0, nullptr)) {
    SetError(error, std::string("PNG encoding failed: ") + image.message);
    return false;
  }
  out.resize(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, img.pixels.data(), 0, nullptr)) {
    SetError(error, std::string("PNG encoding failed: ") + image.message);
    return false;
  }
  out.resize(size);
  return true;
}

bool WriteFile(const std::string& path, const Image& image, std::string* error) {
  std::vector<uint8_t> bytes;
  if (!WriteMemory(image, bytes, error)) return false;
  if (!WriteFileAtomic(path, bytes.data(), bytes.size())) {
    SetError(error, "cannot write the file");
    return false;
  }
  return true;
}

bool WriteBgra(const std::string& path, const uint8_t* topRow, int width, int height, long pitch,
               bool keepAlpha, std::string* error) {
  Image img;
  img.width = width;
  img.height = height;
  img.format = keepAlpha ? Format::Rgba : Format::Rgb;
  const int ch = img.Channels();
  img.pixels.resize(size_t(width) * height * ch);
  for (int y = 0; y < height; ++y) {
    // With a negative pitch the rows lie below topRow in memory: at pitch -16, row 2 starts 32
    // bytes before it.
    const uint8_t* s = topRow + long(y) * pitch;
    uint8_t* d = &img.pixels[size_t(y) * width * ch];
    for (int x = 0; x < width; ++x, s += 4, d += ch) {
      // Blue, green, red becomes red, green, blue: 10, 20, 30 is stored as 30, 20, 10.
      d[0] = s[2];
      d[1] = s[1];
      d[2] = s[0];
      if (keepAlpha) d[3] = s[3];
    }
  }
  return WriteFile(path, img, error);
}

}  // namespace tavok::png
