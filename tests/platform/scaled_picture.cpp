/*
 * Builds a small game around a generated picture, captures what a headless run presents, and
 * checks screenshots of the scaled picture against that frame. The game builder writes the picture
 * and scripts to disk; the headless run plays a game and loads its last dump into a Frame. Compare
 * works out the nearest source pixel for each screen pixel, while CompareScaled takes an image
 * that SmoothlyScaled has stretched beforehand. Both share one loop that counts picture and bar
 * mismatches separately. The file and process helpers return an empty string on success and
 * otherwise a message, which callers pass on.
 */
#include "tests/platform/scaled_picture.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>

#include "tests/app/tavok_process.h"

namespace tavok::test {

namespace fs = std::filesystem;

png::Image TestPicture() {
  png::Image p;
  p.width = 800;
  p.height = 600;
  p.format = png::Format::Rgb;
  p.pixels.resize(size_t(p.width) * p.height * 3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      // The three assignments go from back to front: a quadrant colour first, then the magenta
      // edge, then the middle block, each overriding the one before.
      uint32_t rgb = y < 300 ? (x < 400 ? 0xC03020 : 0x2080C0) : (x < 400 ? 0x30A050 : 0xE0D040);
      if (x == 0 || y == 0 || x == 799 || y == 599) rgb = 0xFF00FF;
      // The block is centred, as (800 - 256) / 2 = 272 and (600 - 256) / 2 = 172, and its offsets
      // of 0 to 255 fill one byte each. Pixel (300, 180) becomes 0x1C0855: column 28, row 8.
      if (x >= 272 && x < 528 && y >= 172 && y < 428) rgb = uint32_t(x - 272) << 16 | uint32_t(y - 172) << 8 | 0x55;
      uint8_t* d = &p.pixels[(size_t(y) * p.width + x) * 3];
      d[0] = uint8_t(rgb >> 16), d[1] = uint8_t(rgb >> 8), d[2] = uint8_t(rgb);
    }
  }
  return p;
}

std::string WriteTestPicture(const std::string& dir) {
  std::string error;
  // Creates dir as well as Scenario, so the PNG can be written beside the folder and the converted
  // picture inside it.
  fs::create_directories(dir + "/Scenario");
  if (!png::WriteFile(dir + "/picture.png", TestPicture(), &error)) return "picture.png: " + error;
  ProcessResult img = RunProgram(ToolPath(), {"img", "-o", dir + "/Scenario/picture.mgr", dir + "/picture.png"});
  return img.status == 0 ? "" : "tavok-tool img: " + img.err;
}

std::string BuildFullScreenGame(const std::string& dir, bool smooth) {
  // Has to come first, since it creates the Scenario folder that the scripts are assembled into.
  // The first step that fails ends the build with its message.
  if (std::string e = WriteTestPicture(dir); !e.empty()) return e;
  const std::string system = "    cfg.title \"TavokFullScreen\"\n    cfg.script 2, \"Scenario\\game.msc\"\n    mode 2\n    end\n";
  if (std::string e = Assemble(system, dir + "/Scenario/system.msc"); !e.empty()) return e;
  if (std::string e = Assemble("    scene \"Scenario\\scene.msc\"\n    end\n", dir + "/Scenario/game.msc"); !e.empty())
    return e;
  return Assemble(
      "    lay.load 1, \"Scenario\\picture.mgr\"\n    lay.visible 1, 1\n" +
      // The light drawing mode scales with nearest neighbour, so every screen
      // pixel is a picture pixel; the normal (smooth) mode scales bilinearly.
      std::string(smooth ? "" : "    cfg.setting 19, 0, 1\n") + "    cfg.setting 18, 0, 1\n    wait 60000, 0\n    end\n",
      dir + "/Scenario/scene.msc");
}

std::string HeadlessFrame(const std::string& game, const std::string& lockDir, Frame& out, int frames) {
  TempDir dumps;
  ProcessResult r = RunProgram(TavokPath(), {"--game", game, "--headless", "--virtual-clock", "--max-frames",
                                             std::to_string(frames), "--dump-frames", dumps.path},
                               {"TAVOK_LOCK_DIR=" + lockDir, "-TAVOK_LOG"});
  if (r.status != 0) return "headless run: status " + std::to_string(r.status) + ": " + r.err;
  // Directory iteration has no fixed order, so the greatest path is taken as the last frame; this
  // relies on dump names sorting in the order they were presented.
  fs::path last;
  for (const auto& e : fs::directory_iterator(dumps.path))
    if (e.path().extension() == ".png" && e.path() > last) last = e.path();
  if (last.empty()) return "the headless run presented no frame";
  return ReadFrame(last.string(), out);
}

std::string ReadFrame(const std::string& dump, Frame& out) {
  png::Image image;
  std::string error;
  if (!png::ReadFile(dump, image, &error)) return error;
  if (image.width != 800 || image.height != 600) return dump + " is not 800x600";
  // Reached only after the file has been read and its size checked, so a failed read leaves out
  // unchanged.
  out.rgb.resize(800 * 600);
  const int channels = image.Channels();
  for (size_t i = 0; i < out.rgb.size(); ++i) {
    const uint8_t* p = &image.pixels[i * channels];
    // With three or more channels the first three are used and any alpha is dropped. With fewer,
    // the first is spread over all three bytes: 0x80 gives 0x808080.
    out.rgb[i] = channels >= 3 ? uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2] : uint32_t(p[0]) * 0x010101;
  }
  return "";
}

// Computes floor((d + 0.5) * full / shown) in integers by doubling both sides. For d = 3, full =
// 800 and shown = 1280 that is 5600 / 2560, so 2. Division truncates towards zero, so d must not
// be negative; shown must not be zero.
int SourceOf(int d, int full, int shown) { return int((int64_t(2 * d + 1) * full) / (2 * int64_t(shown))); }

namespace {
// True when the centre of pixel d lies exactly on the edge between two
// source pixels: either one is then the nearest (a scaler's fixed-point step
// decides which), so both are right.
bool Tie(int d, int full, int shown) { return (int64_t(2 * d + 1) * full) % (2 * int64_t(shown)) == 0; }
}  // namespace

namespace {

// Compares `area` of the screenshot with want(x, y) inside the picture `r`
// (where tieOk(x, y, got) may accept another pixel) and black bars around it.
template <class Want, class TieOk>
Comparison CompareWith(const XwdImage& shot, const Rect& area, const Rect& r, const Rect& skip, Want want,
                       TieOk tieOk) {
  Comparison c;
  for (int y = area.y; y < area.y + area.h; ++y) {
    for (int x = area.x; x < area.x + area.w; ++x) {
      if (x >= skip.x && x < skip.x + skip.w && y >= skip.y && y < skip.y + skip.h) continue;
      // Half-open on both axes: column r.x + r.w already belongs to the bar. want and tieOk run
      // only for inside pixels, so their offsets from r are never negative.
      const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
      const uint32_t expected = inside ? want(x, y) : 0x000000;
      // A position beyond the screenshot gets a value that no 0xRRGGBB colour equals, so an area
      // larger than the shot counts as mismatches instead of reading out of bounds.
      const uint32_t got = x >= 0 && y >= 0 && x < shot.width && y < shot.height ? shot.At(x, y) : 0xFFFFFFFFu;
      if (got == expected || (inside && tieOk(x, y, got))) continue;
      ++(inside ? c.pictureMismatches : c.barMismatches);
      // Only the first mismatch in row order is described; later ones are just counted.
      if (c.first.empty()) {
        char text[120];
        std::snprintf(text, sizeof text, "screen pixel %d,%d is %06X, expected %06X (%s)", x, y, got, expected,
                      inside ? "picture" : "bar");
        c.first = text;
      }
    }
  }
  return c;
}

}  // namespace

Comparison Compare(const XwdImage& shot, const Frame& frame, const Rect& area, const Rect& r, const Rect& skip) {
  auto source = [&](int x, int y, int& sx, int& sy) { sx = SourceOf(x - r.x, 800, r.w), sy = SourceOf(y - r.y, 600, r.h); };
  return CompareWith(
      shot, area, r, skip,
      [&](int x, int y) {
        int sx, sy;
        source(x, y, sx, sy);
        return frame.At(sx, sy);
      },
      [&](int x, int y, uint32_t got) {
        int sx, sy;
        source(x, y, sx, sy);
        // On a tie SourceOf yields the pixel right of or below the edge, so the other candidate is
        // one less, and the first column or row has none. With 800 columns shown in 1200, offset 1
        // gives exactly 3 * 800 / 2400 = 1, so columns 1 and 0 both pass.
        const bool tieX = Tie(x - r.x, 800, r.w) && sx > 0, tieY = Tie(y - r.y, 600, r.h) && sy > 0;
        return (tieX && got == frame.At(sx - 1, sy)) || (tieY && got == frame.At(sx, sy - 1)) ||
               (tieX && tieY && got == frame.At(sx - 1, sy - 1));
      });
}

std::vector<uint32_t> SmoothlyScaled(const Frame& frame, int w, int h) {
  std::vector<uint32_t> out(size_t(w) * size_t(h));
  // SDL wants a writable pixel pointer, hence the copy. Both surfaces borrow the vectors' memory
  // without owning it, so freeing them below leaves the pixels in out intact.
  std::vector<uint32_t> in = frame.rgb;
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(in.data(), 800, 600, 32, 800 * 4, SDL_PIXELFORMAT_RGB888);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(out.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
  if (!src || !dst || SDL_SoftStretchLinear(src, nullptr, dst, nullptr) != 0) out.clear();
  SDL_FreeSurface(src);
  SDL_FreeSurface(dst);
  // The top byte of this format carries no colour and may hold anything; clearing it lets pixels
  // compare equal to 0xRRGGBB values.
  for (uint32_t& p : out) p &= 0xFFFFFF;
  return out;
}

Comparison CompareScaled(const XwdImage& shot, const std::vector<uint32_t>& scaled, const Rect& area, const Rect& r,
                         const Rect& skip) {
  // scaled must hold r.w * r.h pixels in rows of r.w, so the empty result of a failed
  // SmoothlyScaled must not be passed with a visible rectangle. Ties are not accepted, as each
  // pixel has one expected value.
  return CompareWith(
      shot, area, r, skip, [&](int x, int y) { return scaled[size_t(y - r.y) * size_t(r.w) + size_t(x - r.x)]; },
      [](int, int, uint32_t) { return false; });
}

}  // namespace tavok::test
