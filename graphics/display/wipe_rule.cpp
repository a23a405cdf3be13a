/*
 * Paints the 8-bit masks that decide where the old picture gives way to the new one. DrawWipeRule
 * starts each call from a full 255 and clears the area that t has reached, so its result owes
 * nothing to the previous step. Patterns of rows are cleared directly in the surface, while
 * patterns of columns are built in one row and copied to all 600. DrawInterleavedRule takes no t
 * and leaves the movement to the caller. Both check depth and size before they write a pixel.
 */
#include "graphics/display/wipe_rule.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "graphics/nx/nx_surface.h"

namespace tavok {

namespace {

constexpr int32_t kWidth = 800, kHeight = 600;
using Row = std::array<uint8_t, kWidth>;

// Row patterns mostly round up and column patterns cut off: at t = 0.01 a 40-pixel band gives 0.4,
// which clears one row but no column.
int32_t Ceil(double v) { return int32_t(std::ceil(v)); }
int32_t Trunc(double v) { return int32_t(v); }

// Rows [top, top + count) of the rule, kept inside the picture.
void ClearRows(CNxSurface& rule, int32_t top, int32_t count) {
  int32_t a = std::max(top, 0), b = std::min(top + count, kHeight);
  for (int32_t y = a; y < b; ++y) std::memset(rule.GetRow(y), 0, kWidth);
}

void ClearColumns(Row& row, int32_t left, int32_t count) {
  int32_t a = std::max(left, 0), b = std::min(left + count, kWidth);
  if (b > a) std::memset(row.data() + a, 0, size_t(b - a));
}

void CopyRowEverywhere(CNxSurface& rule, const Row& row) {
  for (int32_t y = 0; y < kHeight; ++y) std::memcpy(rule.GetRow(y), row.data(), kWidth);
}

// Blinds and staggered blinds over rows: band b of `size` rows loses `n(b)`
// rows from its top (fromTop) or its bottom.
template <class Count>
void RowBands(CNxSurface& rule, int32_t size, bool fromTop, Count n) {
  for (int32_t b = 0; b * size < kHeight; ++b) {
    // Clamping keeps a band from clearing rows of its neighbour. Bands of 40 make 15 of them,
    // bands of 25 make 24.
    int32_t cleared = std::clamp(n(b), 0, size);
    ClearRows(rule, fromTop ? b * size : b * size + size - cleared, cleared);
  }
}

// The same over columns: band b of `size` columns loses its own columns
// [from, to) of range(b); every row of the rule is the same.
template <class Range>
void ColumnBands(CNxSurface& rule, int32_t size, Range range) {
  Row row;
  row.fill(255);
  for (int32_t b = 0; b * size < kWidth; ++b) {
    auto [from, to] = range(b);
    from = std::clamp(from, 0, size);
    // The end is clamped against the already clamped start, so the width passed on is never
    // negative.
    to = std::clamp(to, from, size);
    ClearColumns(row, b * size + from, to - from);
  }
  CopyRowEverywhere(rule, row);
}

void StripedDown(CNxSurface& rule, double t, bool up) {
  // Each 40-row band takes 66 thousandths of the run and opens as three growing stripes. At t =
  // 0.5, p = 500, q = 7 and r = 38: rows 0..279 are clear, and n = 8 clears 280..287, 293..300 and
  // 306..313.
  int32_t p = Trunc(1000 * t), q = p / 66, r = p % 66;
  if (up) ClearRows(rule, kHeight - 40 * q, 40 * q);
  else ClearRows(rule, 0, 40 * q);
  // All 15 bands are clear from p = 990 on, so the last hundredth of the run has no stripes to
  // draw.
  if (q >= 15) return;
  int32_t n = Ceil((r * (1.0 / 66)) * 13);
  for (int32_t s : {0, 13, 26}) {
    if (up) ClearRows(rule, 599 - 40 * q - s - n + 1, n);
    else ClearRows(rule, 40 * q + s, n);
  }
}

void StripedRight(CNxSurface& rule, double t, bool left) {
  // Here a band takes 50 thousandths, 20 bands in all. At t = 0.125, q = 2 and r = 25 give w = 6:
  // columns 0..79 are clear, plus 80..85, 93..98 and 106..111.
  int32_t p = Trunc(1000 * t), q = p / 50, r = p % 50;
  int32_t w = Trunc(13 * (r / 50.0));
  Row row;
  row.fill(255);
  if (left) ClearColumns(row, kWidth - 40 * q, 40 * q);
  else ClearColumns(row, 0, 40 * q);
  if (q < 20) {
    if (left) {
      // Mirrored, the stripes grow leftwards from their right ends: at t = 0.125 the band starts
      // at 680 and columns 714..719, 701..706 and 688..693 are cleared.
      int32_t band = 760 - 40 * q;
      for (int32_t end : {40, 27, 14}) ClearColumns(row, band + end - w, w);
    } else {
      for (int32_t s : {0, 13, 26}) ClearColumns(row, 40 * q + s, w);
    }
  }
  CopyRowEverywhere(rule, row);
}

// A band's own time, held at 1 once it is fully open. Every lead used below is at least 1, so all
// bands are finished at t = 1; a smaller one would leave part of the old picture standing.
double Local(double lead, double t) { return std::min(1.0, lead * t); }

}  // namespace

bool DrawWipeRule(CNxSurface& rule, int32_t kind, double t) {
  if (rule.GetBitCount() != 8 || rule.GetWidth() != kWidth || rule.GetHeight() != kHeight) return false;
  if (kind < 3 || kind > 18) return false;
  for (int32_t y = 0; y < kHeight; ++y) std::memset(rule.GetRow(y), 255, kWidth);
  switch (kind) {
    case 3: RowBands(rule, 40, true, [&](int32_t) { return Ceil(40 * t); }); break;
    case 4: RowBands(rule, 40, false, [&](int32_t) { return Ceil(40 * t); }); break;
    case 5: ColumnBands(rule, 40, [&](int32_t) { return std::pair{0, Trunc(40 * t)}; }); break;
    case 6: ColumnBands(rule, 40, [&](int32_t) { return std::pair{Trunc(40 * (1 - t)), 40}; }); break;
    // Band 0 has lead 2 and is open at t = 0.5, band 14 has lead 16/15 and is open at t = 0.9375,
    // so the wipe runs downwards. Kind 8 raises the lead with b instead and runs upwards.
    case 7: RowBands(rule, 40, true, [&](int32_t b) { return Ceil(40 * Local(2 - b * (1.0 / 15), t)); }); break;
    case 8: RowBands(rule, 40, false, [&](int32_t b) { return Ceil(40 * Local(1 + b * (1.0 / 15), t)); }); break;
    case 9:
      ColumnBands(rule, 40, [&](int32_t b) { return std::pair{0, Trunc(40 * Local(2 - b / 20.0, t))}; });
      break;
    case 10:
      ColumnBands(rule, 40, [&](int32_t b) { return std::pair{Trunc(40 * (1 - Local(1 + b * (1.0 / 15), t))), 40}; });
      break;
    case 11: StripedDown(rule, t, false); break;
    case 12: StripedDown(rule, t, true); break;
    case 13: StripedRight(rule, t, false); break;
    case 14: StripedRight(rule, t, true); break;
    case 15: RowBands(rule, 25, true, [&](int32_t b) { return Ceil(25 * Local(2 - b * (1.0 / 24), t)); }); break;
    case 16: RowBands(rule, 25, false, [&](int32_t b) { return Ceil(25 * Local(1 + b * (1.0 / 24), t)); }); break;
    case 17:
      ColumnBands(rule, 25, [&](int32_t b) { return std::pair{0, Trunc(25 * Local(2 - b / 32.0, t))}; });
      break;
    case 18:
      ColumnBands(rule, 25, [&](int32_t b) { return std::pair{Trunc(25 * (1 - Local(1 + b * (1.0 / 24), t))), 25}; });
      break;
  }
  return true;
}

bool DrawInterleavedRule(CNxSurface& rule, int32_t kind) {
  if (rule.GetBitCount() != 8 || rule.GetWidth() != kWidth || rule.GetHeight() != kHeight) return false;
  if (kind == 19) {
    for (int32_t y = 0; y < kHeight; ++y) {
      // Neighbouring columns run against each other: row 0 holds 0 and 255, row 300 holds 127 in
      // both, row 599 holds 254 and 0.
      uint8_t even = uint8_t(Trunc(y * (1.0 / 600) * 255));
      uint8_t odd = uint8_t(Trunc(255 - y * (1.0 / 600) * 255));
      uint8_t* row = rule.GetRow(y);
      for (int32_t x = 0; x < kWidth; x += 2) {
        row[x] = even;
        row[x + 1] = odd;
      }
    }
    return true;
  }
  if (kind != 20) return false;
  // Only two different rows exist, so they are computed once and dealt out by the parity of y. At
  // x = 200 they hold 63 and 191.
  Row even, odd;
  for (int32_t x = 0; x < kWidth; ++x) {
    even[size_t(x)] = uint8_t(Trunc(x * (1.0 / 800) * 255));
    odd[size_t(x)] = uint8_t(Trunc(255 - x * (1.0 / 800) * 255));
  }
  for (int32_t y = 0; y < kHeight; ++y) std::memcpy(rule.GetRow(y), (y % 2 ? odd : even).data(), kWidth);
  return true;
}

}  // namespace tavok
