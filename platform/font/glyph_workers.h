#pragma once
// A small pool of threads that render glyphs for the rasteriser's prefetch.
// Each worker has its own FT_Library and opens its own face of each font file
// it is asked for (kept open for the next batch), so no FreeType object is
// ever shared between threads. Workers start on the first batch and are
// joined at exit. Internal to platform/font.
#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "platform/font/glyph_render.h"

namespace tavok::font {

struct GlyphJob {
  const std::string* file = nullptr;  // the font file; must outlive the batch
  int faceIndex = 0;                  // face inside the file (collections)
  GlyphRequest request;
};

struct GlyphJobResult {
  Glyph glyph;
  RenderStatus status = RenderStatus::kOk;
  bool rendered = false;  // false: the worker could not open the face
};

// Renders jobs[i] into results[i] on the workers and on the calling thread,
// which takes its share through `renderHere(i)` (with its own faces) and must
// set results[i] itself. Returns when every job is done. Call from one thread.
void RenderGlyphBatch(std::span<const GlyphJob> jobs, std::span<GlyphJobResult> results,
                      const std::function<void(size_t)>& renderHere);

// Threads the pool runs beside the caller: min(hardware threads, 8) - 1, at least 1.
size_t GlyphWorkerCount();

}  // namespace tavok::font
