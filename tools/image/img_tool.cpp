// tavok-tool img: builds image packs from PNG or BMP pictures, lists their
// cells and extracts them back to PNG.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/file_util.h"
#include "graphics/nx/image_pack.h"
#include "graphics/nx/image_pack_writer.h"
#include "graphics/nx/png_io.h"
#include "tools/tool_args.h"
#include "tools/tool_command.h"

namespace tavok::tool {
namespace {

constexpr const char* kUsage =
    "usage: tavok-tool img -o PACK PICTURE...    build a pack, one cell per picture (PNG or BMP)\n"
    "       tavok-tool img --info PACK           list the cells (size, depth)\n"
    "       tavok-tool img extract PACK [DIR]    write every cell as DIR/NNN.png (default: .)\n"
    "Grey pictures stay 8-bit, opaque ones become 24-bit cells, pictures with alpha 32-bit cells.\n";

// Returns the exit status 1, so that a caller can report and leave in one statement.
int Fail(const std::string& file, const std::string& what) {
  std::fprintf(stderr, "tavok-tool img: %s: %s\n", file.c_str(), what.c_str());
  return 1;
}

// Only s is lowered, so the suffix must be given in lower case: "A.PNG" ends with ".png". The cast
// to unsigned char is needed because tolower is undefined for negative values, which bytes above
// 127 can be in a plain char.
bool EndsWith(const std::string& s, const char* suffix) {
  const size_t n = std::strlen(suffix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != suffix[i]) return false;
  return true;
}

// Top-down pixels of a picture in bitmap byte order (grey; BGR; BGRA).
struct Picture {
  // bitCount is 8, 24 or 32 once a picture is loaded. Rows follow each other without padding, so
  // pixels holds width * height * bitCount / 8 bytes.
  int width = 0, height = 0, bitCount = 0;
  std::vector<uint8_t> pixels;
};

// Takes tightly packed RGB or RGBA, as channels says, and swaps red and blue on the way. An alpha
// channel survives only if some pixel needs it: a 2x2 RGBA picture with alpha 255 throughout
// shrinks from 16 to 12 bytes at 24 bits.
void FromRgba(int w, int h, const uint8_t* rgba, int channels, Picture& out) {
  bool opaque = true;
  if (channels == 4)
    for (size_t i = 0; i < size_t(w) * h; ++i) opaque &= rgba[i * 4 + 3] == 255;
  out.width = w;
  out.height = h;
  // Three-channel input leaves opaque true, so it gets 24 bits here and the alpha copy below never
  // reads a fourth byte that is not there.
  out.bitCount = opaque ? 24 : 32;
  const int outCh = out.bitCount / 8;
  out.pixels.resize(size_t(w) * h * outCh);
  for (size_t i = 0; i < size_t(w) * h; ++i) {
    const uint8_t* s = rgba + i * channels;
    uint8_t* d = &out.pixels[i * outCh];
    d[0] = s[2];
    d[1] = s[1];
    d[2] = s[0];
    if (outCh == 4) d[3] = s[3];
  }
}

bool LoadPicture(const std::string& path, Picture& out, std::string& error) {
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) {
    error = "cannot read the file";
    return false;
  }
  // The first two bytes decide, not the file name, so a PNG that is called .bmp still goes to the
  // PNG reader.
  if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
    auto s = nx::SurfaceFromBitmap(bytes);
    if (!s) {
      error = "not a supported bitmap (uncompressed 1/4/8/16/24/32-bit, at most 16384 pixels a side)";
      return false;
    }
    const int w = s->GetWidth(), h = s->GetHeight();
    if (s->GetBitCount() == 8) {
      // An 8-bit bitmap stays 8-bit only when its colour table is grey.
      nx::BitmapView view;
      nx::ParseBitmapFile(bytes, view);
      bool grey = true;
      // The table is grey only if entry i is the grey of value i: entry 200 must be 0xC8C8C8, with
      // the top byte ignored. Only then are pixel indices brightness values that can be copied as
      // they are. Grey shades in another order fail the test and take the colour path.
      for (int i = 0; i < view.image.colourCount && i < 256; ++i)
        grey &= (view.image.Colours()[i] & 0xFFFFFF) == uint32_t(i) * 0x010101u;
      if (grey) {
        out.width = w;
        out.height = h;
        out.bitCount = 8;
        out.pixels.resize(size_t(w) * h);
        // Copied row by row so that only the w pixel bytes of each row are taken, whatever the
        // surface's pitch.
        for (int y = 0; y < h; ++y) std::memcpy(&out.pixels[size_t(y) * w], s->GetRow(y), size_t(w));
        return true;
      }
      // An indexed picture in colour is drawn again on a 32-bit surface, so that the pixel loop
      // below can read full colours instead of indices.
      auto wide = std::make_unique<CNxSurface>(32);
      wide->Create(w, h);
      wide->CopyFromDIB(view.image.header, view.image.bits);
      s = std::move(wide);
    }
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        // The pixel is one number with alpha in the top byte and blue in the lowest: 0x80FF4010 is
        // stored as FF, 40, 10, 80. FromRgba then chooses the depth for bitmaps and PNGs alike.
        const uint32_t v = *s->Pixel32(x, y);
        uint8_t* d = &rgba[(size_t(y) * w + x) * 4];
        d[0] = uint8_t(v >> 16);
        d[1] = uint8_t(v >> 8);
        d[2] = uint8_t(v);
        d[3] = uint8_t(v >> 24);
      }
    FromRgba(w, h, rgba.data(), 4, out);
    return true;
  }
  png::Image img;
  if (!png::ReadMemory(bytes.data(), bytes.size(), img, &error)) {
    // The PNG reader's own message helps only if the file was meant to be a PNG; under another
    // name a general message replaces it.
    if (!EndsWith(path, ".png")) error = "neither a BMP nor a PNG file";
    return false;
  }
  // Checked here for PNG input; bitmaps have left the function by now.
  if (img.width > nx::kMaxPictureSide || img.height > nx::kMaxPictureSide) {
    error = "larger than 16384 pixels a side";
    return false;
  }
  if (img.format == png::Format::Grey) {
    out.width = img.width;
    out.height = img.height;
    out.bitCount = 8;
    out.pixels = std::move(img.pixels);
    return true;
  }
  FromRgba(img.width, img.height, img.pixels.data(), img.Channels(), out);
  return true;
}

// Every picture is loaded and encoded before the output is touched, so one bad picture ends the
// run with an old pack still in place. Cells follow the order of the arguments.
int Build(const std::string& output, const std::vector<std::string>& inputs) {
  if (inputs.empty()) return Fail(output, "no pictures given");
  if (inputs.size() > 65535) return Fail(output, "a pack holds at most 65535 cells");
  std::vector<std::vector<uint8_t>> bitmaps;
  for (const std::string& in : inputs) {
    Picture pic;
    std::string error;
    if (!LoadPicture(in, pic, error)) return Fail(in, error);
    bitmaps.push_back(nx::EncodeBitmapFile(pic.width, pic.height, pic.bitCount, pic.pixels.data()));
  }
  const auto pack = nx::BuildImagePack(bitmaps);
  if (!WriteFileAtomic(output, pack.data(), pack.size())) return Fail(output, "cannot write the pack");
  return 0;
}

// A damaged cell is listed as such and the remaining cells are still read; the exit status becomes
// 1. Extract differs here: it stops at the first damaged cell.
int Info(const std::string& path) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, file)) return Fail(path, "cannot read the file");
  std::vector<uint32_t> offsets;
  if (!nx::ReadPackIndex(file, offsets)) return Fail(path, "not an image pack (count or offset table cut short)");
  std::printf("%s: %zu cell%s\n", path.c_str(), offsets.size(), offsets.size() == 1 ? "" : "s");
  int status = 0;
  // Cell numbers start at 1 while offsets is indexed from 0, hence the cell - 1 in the message.
  for (uint32_t cell = 1; cell <= offsets.size(); ++cell) {
    std::vector<uint8_t> bmp;
    nx::BitmapView view;
    if (!nx::UnpackCell(file, cell, bmp) || !nx::ParseBitmapFile(bmp, view)) {
      std::printf("  cell %u: damaged (at offset %u)\n", cell, offsets[cell - 1]);
      status = 1;
      continue;
    }
    std::printf("  cell %u: %dx%d, %d-bit\n", cell, view.image.Width(), view.image.Height(), view.BitCount());
  }
  return status;
}

// Writes one PNG per cell as it goes. When a cell fails, the files of the cells before it stay in
// the folder.
int Extract(const std::string& path, const std::string& dir) {
  std::vector<uint8_t> file;
  if (!ReadWholeFile(path, file)) return Fail(path, "cannot read the file");
  std::vector<uint32_t> offsets;
  if (!nx::ReadPackIndex(file, offsets)) return Fail(path, "not an image pack (count or offset table cut short)");
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  for (uint32_t cell = 1; cell <= offsets.size(); ++cell) {
    int depth = 0;
    // depth receives the depth of the stored cell, which the surface's own bit count need not
    // show; it decides below whether alpha is written.
    auto s = nx::DecodePackCell(file, cell, &depth);
    if (!s) return Fail(path, "cell " + std::to_string(cell) + " is damaged");
    char name[32];
    // Three digits is the least width, not a limit: cell 7 becomes "007.png" and cell 1000
    // "1000.png".
    std::snprintf(name, sizeof name, "%03u.png", cell);
    const std::string out = (std::filesystem::path(dir) / name).string();
    std::string error;
    bool ok;
    if (s->GetBitCount() == 8) {
      png::Image img;
      img.width = s->GetWidth();
      img.height = s->GetHeight();
      img.format = png::Format::Grey;
      img.pixels.resize(size_t(img.width) * img.height);
      // The PNG image has no row padding, so rows are copied one at a time instead of as one block
      // with the surface's pitch.
      for (int y = 0; y < img.height; ++y)
        std::memcpy(&img.pixels[size_t(y) * img.width], s->GetRow(y), size_t(img.width));
      ok = png::WriteFile(out, img, &error);
    } else {
      // Surfaces that are not 8-bit are handed over as BGRA with their pitch. Alpha is asked for
      // only when the cell itself had 32 bits.
      ok = png::WriteBgra(out, s->GetRow(0), s->GetWidth(), s->GetHeight(), s->GetPitch(), depth == 32, &error);
    }
    if (!ok) return Fail(out, error);
  }
  return 0;
}

// The options are looked at before the word "extract": with -o present, an argument "extract" is
// taken as a picture to pack. --info comes first of all and refuses to be combined with -o.
int RunImg(int argc, char** argv) {
  std::string output;
  bool info = false;
  ToolArgs parsed("img");
  parsed.Value("-o", &output).Flag("--info", &info);
  int status = 0;
  if (!parsed.ParseOrReport(argc, argv, kUsage, kUsage, status)) return status;
  const std::vector<std::string>& args = parsed.Positional();
  if (info) {
    // The comma expression prints the usage and then yields 2 as the exit status.
    if (args.size() != 1 || !output.empty()) return std::fputs(kUsage, stderr), 2;
    return Info(args[0]);
  }
  if (!output.empty()) return Build(output, args);
  if (!args.empty() && args[0] == "extract") {
    if (args.size() < 2 || args.size() > 3) return std::fputs(kUsage, stderr), 2;
    return Extract(args[1], args.size() == 3 ? args[2] : ".");
  }
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace
}  // namespace tavok::tool

TAVOK_TOOL_COMMAND(img, "img", "build image packs from PNG/BMP pictures, list or extract their cells",
                   tavok::tool::RunImg);
