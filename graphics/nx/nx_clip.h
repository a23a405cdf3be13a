#pragma once
// Clipping of blit rectangles against the destination clip rectangle and the
// source bounds, for same-size, mirrored and stretched pairs. The source is
// walked in "walk space": u runs forwards along the walk and maps back to the
// surface coordinate u (forwards) or bound - 1 - u (mirrored / flipped).
#include <cstdint>

#include "graphics/nx/nx_types.h"

namespace tavok::nx {

struct ClipAxis {
  int32_t dst = 0;       // first destination coordinate (absolute)
  int32_t count = 0;     // destination pixels
  int64_t pos = 0;       // walk-space source position of the first pixel, 32.32
  uint64_t step = 0;     // 32.32 source step per destination pixel
  bool reverse = false;  // walk the source backwards
  int32_t bound = 0;     // source extent on this axis

  // Surface coordinate of the sample under destination pixel i (nearest).
  int32_t Sample(int32_t i) const {
    int32_t u = int32_t((pos + int64_t(step * uint64_t(i))) >> 32);
    return reverse ? bound - 1 - u : u;
  }
  int32_t Map(int32_t u) const { return reverse ? bound - 1 - u : u; }
  bool Exact() const { return step == (uint64_t(1) << 32); }
};

// Clips one axis. [d0, d1) is the destination span after the origin, [s0, s1)
// the source span (s1 < s0 means mirrored), [c0, c1) the clip span and `bound`
// the source extent. `smooth` shortens the source by one pixel so that the
// right-hand neighbour of every sample exists. Returns false when nothing
// remains to draw.
bool ClipStretchAxis(int32_t d0, int32_t d1, int32_t s0, int32_t s1, int32_t c0, int32_t c1, int32_t bound,
                     bool smooth, ClipAxis& out);

struct ClipPair {
  ClipAxis x, y;
  NxRect DestRect() const { return {x.dst, y.dst, x.dst + x.count, y.dst + y.count}; }
  // Bounding rectangle of the source pixels read (nearest sampling, no neighbours).
  NxRect SourceRect() const;
};

// Both axes, vertical first. `dest` is already moved by the origin.
bool ClipBltPair(const NxRect& dest, const NxRect& src, const NxRect& clip, int32_t srcWidth, int32_t srcHeight,
                 bool smooth, ClipPair& out);

// Destination clipping of a single rectangle: add the origin, intersect.
NxRect ClipDest(const NxRect& rect, int32_t originX, int32_t originY, const NxRect& clip);

}  // namespace tavok::nx
