#pragma once
// A small pool of threads that render glyphs for the rasteriser's prefetch.
// Each worker has its own FT_Library and opens its own face of each font file
// it is asked for (kept open for the next batch), so no FreeType object is
// ever shared between threads. The rasteriser that owns the pool makes it on
// its first parallel batch; the threads start with it and are joined when it
// is destroyed. Internal to platform/font.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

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

class GlyphWorkerPool {
 public:
  // Starts min(hardware threads, 8) - 1 workers, at least 1 (fewer when the
  // system refuses threads).
  GlyphWorkerPool();
  ~GlyphWorkerPool();
  GlyphWorkerPool(const GlyphWorkerPool&) = delete;
  GlyphWorkerPool& operator=(const GlyphWorkerPool&) = delete;

  // Threads the pool runs beside the caller.
  size_t size() const { return threads_.size(); }

  // Renders jobs[i] into results[i] on the workers and on the calling thread,
  // which takes its share through `renderHere(i)` (with its own faces) and
  // must set results[i] itself. Returns when every job is done. Call from one
  // thread.
  void Run(std::span<const GlyphJob> jobs, std::span<GlyphJobResult> results,
           const std::function<void(size_t)>& renderHere);

 private:
  void Loop();

  std::mutex mutex_;
  std::condition_variable wake_, finished_;
  uint64_t generation_ = 0;  // one a batch
  size_t busy_ = 0;          // workers not yet done with the batch
  bool stop_ = false;
  std::span<const GlyphJob> jobs_;
  std::span<GlyphJobResult> results_;
  std::atomic<size_t> next_{0};  // the next job to take
  std::vector<std::thread> threads_;
};

}  // namespace tavok::font
