/*
 * Renders batches of glyph jobs on a fixed set of threads plus the calling one. Run publishes the
 * spans under the mutex and raises the generation, which wakes the workers in Loop. Workers and
 * caller then draw job indices from one atomic counter, so no two threads write the same result.
 * Run returns once the busy count is back to 0, so the spans need to live only that long.
 */
#include "platform/font/glyph_workers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tavok::font {
namespace {

// One worker's FreeType: touched by that worker's thread only.
class WorkerFonts {
 public:
  WorkerFonts() {
    if (FT_Init_FreeType(&library_) != 0) library_ = nullptr;
  }
  // Faces go first: FT_Done_FreeType frees the faces its library still holds, so closing one
  // afterwards would touch freed memory.
  ~WorkerFonts() {
    for (auto& [key, sized] : faces_)
      if (sized.face) FT_Done_Face(sized.face);
    if (library_) FT_Done_FreeType(library_);
  }
  WorkerFonts(const WorkerFonts&) = delete;
  WorkerFonts& operator=(const WorkerFonts&) = delete;

  bool usable() const { return library_ != nullptr; }

  void Render(const GlyphJob& job, GlyphJobResult& result) {
    SizedFace* sized = Face(*job.file, job.faceIndex);
    result.rendered = sized != nullptr;
    if (sized) result.status = RenderGlyph(*sized, job.request, result.glyph);
  }

 private:
  // The face of that file, opened once; null (remembered) when it cannot be.
  SizedFace* Face(const std::string& file, int index) {
    // The key joins path and index, such as a.ttc#1. A std::map never moves its nodes, so the
    // returned pointer survives later insertions.
    auto [it, added] = faces_.try_emplace(file + "#" + std::to_string(index));
    if (added && FT_New_Face(library_, file.c_str(), index, &it->second.face) != 0) it->second.face = nullptr;
    return it->second.face ? &it->second : nullptr;
  }

  FT_Library library_ = nullptr;
  std::map<std::string, SizedFace> faces_;
};

}  // namespace

GlyphWorkerPool::GlyphWorkerPool() {
  // hardware_concurrency may return 0 for unknown. One hardware thread gives 2 - 1 = 1 worker,
  // sixteen give 8 - 1 = 7.
  const unsigned hardware = std::max(1u, std::thread::hardware_concurrency());
  const size_t count = std::clamp<size_t>(std::min(hardware, 8u), 2, 8) - 1;
  for (size_t i = 0; i < count; ++i) {
    try {
      threads_.emplace_back([this] { Loop(); });
    } catch (const std::system_error&) {
      break;  // fewer workers; the caller renders what they do not
    }
  }
}

GlyphWorkerPool::~GlyphWorkerPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

void GlyphWorkerPool::Run(std::span<const GlyphJob> jobs, std::span<GlyphJobResult> results,
                          const std::function<void(size_t)>& renderHere) {
  {
    std::lock_guard lock(mutex_);
    jobs_ = jobs;
    results_ = results;
    next_.store(0, std::memory_order_relaxed);
    // Counts a worker that is still starting too: its seen is 0, so it joins this batch at its
    // first wait.
    busy_ = threads_.size();
    ++generation_;
  }
  wake_.notify_all();
  for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < jobs.size();) renderHere(i);
  // Running out of indices does not mean the workers have finished their last jobs. Taking the
  // mutex after their decrement also makes their results visible here.
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [&] { return busy_ == 0; });
  jobs_ = {};
  results_ = {};
}

void GlyphWorkerPool::Loop() {
  WorkerFonts fonts;
  uint64_t seen = 0;
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
    if (stop_) return;
    seen = generation_;
    const std::span<const GlyphJob> jobs = jobs_;
    const std::span<GlyphJobResult> results = results_;
    lock.unlock();
    // A worker without FreeType takes no jobs: the others and the caller do them.
    if (fonts.usable())
      for (size_t i; (i = next_.fetch_add(1, std::memory_order_relaxed)) < jobs.size();)
        fonts.Render(jobs[i], results[i]);
    lock.lock();
    if (--busy_ == 0) finished_.notify_one();
  }
}

}  // namespace tavok::font
