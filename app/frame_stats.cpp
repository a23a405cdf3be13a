/*
 * Keeps one work time per tick in the order they ran and formats the report lines from them.
 */
#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavok {

void FrameStats::Add(double workMs, double periodMs) {
  workMs_.push_back(workMs);
  // Late is judged against the period passed with this tick; Summary's periodMs is only printed
  // and recounts nothing.
  if (workMs > periodMs) ++late_;
}

// With 4 ticks, q 0.5 gives rank 2 and index 1, the second smallest; q 0.99 gives ceil(3.96) = 4,
// the largest. It reorders a copy because SlowTicks reads tick numbers from the positions in
// workMs_.
double FrameStats::Quantile(double q) const {
  if (workMs_.empty()) return 0;
  std::vector<double> sorted = workMs_;
  const size_t rank = size_t(std::ceil(q * double(sorted.size())));
  const size_t k = rank == 0 ? 0 : std::min(rank, sorted.size()) - 1;
  std::nth_element(sorted.begin(), sorted.begin() + std::ptrdiff_t(k), sorted.end());
  return sorted[k];
}

std::string FrameStats::Summary(double periodMs) const {
  char line[200];
  std::snprintf(line, sizeof line,
                "frame stats: %zu ticks, %u late (over %.1f ms); tick time p50 %.2f ms, p99 %.2f ms, max %.2f ms",
                Ticks(), late_, periodMs, Quantile(0.5), Quantile(0.99), Quantile(1.0));
  return line;
}

std::string FrameStats::SlowTicks(double thresholdMs) const {
  char part[64];
  std::snprintf(part, sizeof part, "slow ticks over %.2f ms:", thresholdMs);
  std::string line = part;
  size_t listed = 0;
  for (size_t i = 0; i < workMs_.size(); ++i) {
    if (workMs_[i] <= thresholdMs) continue;
    // The comma goes before each entry but the first, as listed is still 0 there.
    std::snprintf(part, sizeof part, "%s %zu (%.2f)", listed++ ? "," : "", i + 1, workMs_[i]);
    line += part;
  }
  if (listed == 0) line += " none";
  return line;
}

std::string FirstFrameLine(uint32_t tick, double msAfterStart) {
  char line[120];
  std::snprintf(line, sizeof line, "frame stats: first frame at tick %u, %.2f ms after start", tick, msAfterStart);
  return line;
}

}  // namespace tavok
