// Supersampled coverage taken straight from the glyphs must match, byte for
// byte, drawing every glyph into a four-times sample buffer and reducing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "text/nx_font.h"
#include "text/text_raster.h"

namespace tavok {
namespace {

// The raster (masks and scratch) these draw with, as a text state owns one.
TextRaster& Raster() {
  static TextRaster raster;
  return raster;
}


const char kGothic[] = "\x82\x6C\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4E";  // "ＭＳ ゴシック"

// The whole extent box's coverage the slow way.
std::vector<uint8_t> Reference(CNxFont& font, const std::string& text, TextBox& box) {
  box = GetTextExtent(Raster(), font, true, text);
  if (box.IsEmpty()) return {};
  const int32_t w = box.Width(), h = box.Height();
  std::vector<uint8_t> samples(static_cast<size_t>(w) * h * 16, 0), full(static_cast<size_t>(w) * h, 0);
  Raster().Fonts().DrawRun(font.Font(true), text, -4 * box.left, -4 * box.top, samples.data(), w * 4, w * 4, h * 4, 15);
  ReduceSupersampled(samples.data(), w, h, full.data());
  return full;
}

// Compares the cached mask (crop included) with the reference over the whole box.
void ExpectSameCoverage(CNxFont& font, const std::string& text) {
  TextBox box;
  const std::vector<uint8_t> want = Reference(font, text, box);
  ClearTextCaches(Raster());
  const CoverageMask& m = Raster().Coverage(font, true, text);
  ASSERT_EQ(m.boxWidth, box.IsEmpty() ? 0 : box.Width());
  ASSERT_EQ(m.boxHeight, box.IsEmpty() ? 0 : box.Height());
  int mismatches = 0;
  for (int32_t y = 0; y < m.boxHeight; ++y)
    for (int32_t x = 0; x < m.boxWidth; ++x) {
      const bool inCrop = x >= m.x && x < m.x + m.width && y >= m.y && y < m.y + m.height;
      const uint8_t got = inCrop ? m.pixels[static_cast<size_t>(y - m.y) * m.width + (x - m.x)] : 0;
      if (got != want[static_cast<size_t>(y) * m.boxWidth + x]) ++mismatches;
    }
  EXPECT_EQ(mismatches, 0) << "size " << font.logFont.lfHeight << " weight " << font.logFont.lfWeight
                           << " italic " << int(font.logFont.lfItalic) << " escapement "
                           << font.logFont.lfEscapement << " text bytes " << text.size();
}

std::string Sjis(unsigned code) { return {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)}; }

TEST(TextRasterReference, SingleCharactersInEveryStyle) {
  std::vector<std::string> chars;
  for (unsigned code = 0x889F; code < 0x88FD; code += 7) chars.push_back(Sjis(code));  // kanji
  for (unsigned code : {0x82A0u, 0x8341u, 0x8140u, 0x8142u, 0x8160u, 0x8175u, 0x8250u}) chars.push_back(Sjis(code));
  for (const char* c : {"A", "g", "W", "\\", " ", "|"}) chars.push_back(c);
  for (int size : {9, 12, 16, 24, 31, 40})
    for (int weight : {0, 100, 1000})
      for (int italic : {0, 1})
        for (int escapement : {0, 900})
          for (const std::string& c : chars) {
            CNxFont font;
            SetupDrawerFont(font, size, kGothic);
            font.logFont.lfWeight = weight;
            font.logFont.lfItalic = static_cast<uint8_t>(italic);
            font.logFont.lfEscapement = escapement;
            ExpectSameCoverage(font, c);
          }
}

// Runs whose glyphs touch or overlap (italic, bold, tight Latin) and long lines.
TEST(TextRasterReference, RunsOfSeveralGlyphs) {
  std::string page;
  for (unsigned code = 0x889F; code < 0x889F + 40; ++code) page += Sjis(code);
  for (const std::string& run : {std::string("AVAWAy//ff"), std::string("\x82\x60\x82\x61 Wa"), page,
                                 std::string("\x81\x75\x82\xA0\x81\x76\x81\x42")})
    for (int size : {12, 24, 33})
      for (int weight : {0, 100, 1000})
        for (int italic : {0, 1}) {
          CNxFont font;
          SetupDrawerFont(font, size, kGothic);
          font.logFont.lfWeight = weight;
          font.logFont.lfItalic = static_cast<uint8_t>(italic);
          ExpectSameCoverage(font, run);
        }
}

}  // namespace
}  // namespace tavok
